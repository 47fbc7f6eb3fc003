#pragma once
// The map's frames for a frame-exact export: the page draws the map at the export's size, waits until
// a frame is fully drawn (tiles and terrain in, nothing moving) and hands its pixels over.

#include <QObject>
#include <QPointer>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/video_ports.h"

namespace crestova {

class MapView;

class MapFrameCapture : public app::FrameSource {
 public:
  explicit MapFrameCapture(MapView& view);

  void beginCapture(video::FrameSize size) override;
  void captureFrame(std::function<void(std::optional<app::VideoFrame>)> done) override;
  void endCapture() override;
  video::FrameSize viewSize() const override;

  // Where the time of the frames so far went: waiting for the renderer to finish each frame, and
  // capturing it: reading the pixels in the page, and handing them to C++ (encoding them as text in
  // the page, the channel, decoding).
  struct Costs {
    int frames = 0;
    double waitMs = 0;
    double captureMs = 0;
    double readMs = 0;
  };
  const Costs& costs() const { return *costs_; }

 private:
  std::shared_ptr<Costs> costs_ = std::make_shared<Costs>();
  QPointer<MapView> view_;
  video::FrameSize size_;
};

// The pictures of the page's markers as the page takes them for captures.
nlohmann::json markerPicturesJson();

}  // namespace crestova
