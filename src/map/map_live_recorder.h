#pragma once
// The live recording in the page (MediaRecorder on a stream of the map's frames); its chunks are
// written to a temporary file as they arrive, so a long video never waits in the page.

#include <QPointer>
#include <QTemporaryFile>
#include <memory>

#include "app/video_ports.h"

namespace crestova {

class MapView;

class MapLiveRecorder : public QObject, public app::LiveRecorder {
 public:
  explicit MapLiveRecorder(MapView& view, QObject* parent = nullptr);

  void supportedType(const std::vector<std::string>& types,
                     std::function<void(std::optional<std::string>)> done) override;
  void start(const std::string& type, int fps, int bitsPerSecond,
             std::function<void(std::optional<std::string>)> started, Events events) override;
  void stop() override;
  bool saveTo(const std::filesystem::path& file) override;

 private:
  void onRecorderEvent(const QString& event, const QString& data);

  QPointer<MapView> view_;
  std::unique_ptr<QTemporaryFile> data_;
  Events events_;
  bool writeFailed_ = false;
};

}  // namespace crestova
