#pragma once
// `crestova --render`: the frame-exact export of a track without anyone at the window. The window
// opens (off to the side of the user's store and settings), the export runs at the asked size, the
// program leaves with 0 once the file is written, or with 2 and the reason.

#include <QObject>
#include <QTemporaryDir>
#include <memory>

#include "app/video_export.h"
#include "app/video_ports.h"
#include "video/render_arguments.h"

namespace crestova {

class Application;

class RenderRun : public QObject, public app::VideoDelivery, public app::VideoExportObserver {
  Q_OBJECT
 public:
  explicit RenderRun(video::RenderRequest request);
  ~RenderRun() override;

  // What can be checked before any window exists (the track reads, the output can be written): none,
  // or the reason the render cannot run.
  static std::optional<std::string> check(const video::RenderRequest& request);

  // Checks what can be checked before the window opens, then starts; false with the reason printed
  // when the render cannot start.
  bool start();

  std::filesystem::path target(const std::string& fileName) override;
  void delivered(const std::filesystem::path& file) override;
  void exportProgressed(const app::VideoExportProgress& progress) override;
  void exportFailed(const std::string& message) override;

 signals:
  // 0 once the file is written, 2 on a failure (printed already).
  void finished(int status);

 private:
  void fail(const QString& why);
  void begin();

  video::RenderRequest request_;
  std::filesystem::path output_;
  QTemporaryDir home_;
  std::unique_ptr<Application> app_;
  bool styleLoaded_ = false;
  bool began_ = false;
  bool ended_ = false;
};

}  // namespace crestova
