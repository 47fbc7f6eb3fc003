/*
 * Runs a capture session in the page: beginCapture sends the drawing surface, the output size and
 * the marker pictures, captureFrame then delivers one frame per call through its callback, and
 * endCapture closes the session. Pixels arrive as base64 text and are decoded and checked against
 * the frame's size here. The view is held by a guarded pointer, so once it is gone the calls do
 * nothing or report no frame.
 */
#include "map/map_frame_capture.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <memory>

#include "map/map_view.h"
#include "scene/marker_pictures.h"

namespace crestova {

nlohmann::json markerPicturesJson() {
  nlohmann::json list = nlohmann::json::array();
  for (const scene::MarkerPicture& p : scene::videoMarkerPictures()) {
    // Base64 keeps quotes, hash signs and percent signs of the SVG out of the data URL, where they
    // would need escaping.
    const QByteArray svg = QByteArray::fromStdString(p.svg).toBase64();
    list.push_back({{"id", p.markerId},
                    {"url", "data:image/svg+xml;base64," + svg.toStdString()},
                    {"width", p.width},
                    {"height", p.height}});
  }
  return list;
}

MapFrameCapture::MapFrameCapture(MapView& view) : view_(&view) {}

video::FrameSize MapFrameCapture::viewSize() const {
  if (!view_) return {};
  return {view_->width(), view_->height()};
}

void MapFrameCapture::beginCapture(video::FrameSize size) {
  if (!view_) return;
  size_ = size;
  const video::CaptureSurface surface = video::captureSurface(size, view_->height());
  view_->request("captureBegin",
                 {{"cssWidth", surface.cssWidth},
                  {"cssHeight", surface.cssHeight},
                  {"pixelRatio", surface.pixelRatio},
                  {"width", size.width},
                  {"height", size.height},
                  {"pictures", markerPicturesJson()}},
                 [](const nlohmann::json&) {});
}

void MapFrameCapture::captureFrame(std::function<void(std::optional<app::VideoFrame>)> done) {
  if (!view_) {
    done(std::nullopt);
    return;
  }
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // The costs are captured as a shared pointer and not through this object, so a late answer can
  // still add to them after the capture object is gone.
  view_->request("captureFrame", nlohmann::json::object(), [costs = costs_, clock, done = std::move(done)](const nlohmann::json& a) {
    if (!a.is_object() || !a.contains("data") || !a["data"].is_string()) {
      done(std::nullopt);
      return;
    }
    app::VideoFrame frame;
    frame.size = {a.value("width", 0), a.value("height", 0)};
    const std::string& text = a["data"].get_ref<const std::string&>();
    // fromRawData wraps the text without copying it; the answer owns the characters and outlives
    // the decoding.
    const QByteArray pixels = QByteArray::fromBase64(QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    // RGBA takes four bytes a pixel, so 1920 x 1080 needs 8294400. The cast comes before the
    // multiplication to keep the product out of int. Any other length yields no frame and leaves
    // the costs untouched.
    if (static_cast<std::size_t>(pixels.size()) != static_cast<std::size_t>(frame.size.width) * frame.size.height * 4) {
      done(std::nullopt);
      return;
    }
    frame.rgba.assign(pixels.begin(), pixels.end());
    const double waitMs = a.value("waitMs", 0.0);
    ++costs->frames;
    costs->waitMs += waitMs;
    costs->readMs += a.value("readMs", 0.0);
    // The clock has run since the request, so the wait is taken off: 50 ms in all with 30 ms of
    // waiting adds 20. That remainder includes the reading time, so readMs must not be added to
    // it.
    costs->captureMs += static_cast<double>(clock->nsecsElapsed()) / 1e6 - waitMs;
    done(std::move(frame));
  });
}

void MapFrameCapture::endCapture() {
  if (!view_) return;
  view_->sendCommand("captureEnd", nlohmann::json::object());
  // The page drew at the export's ratio; playback and rest set their own.
  view_->setPlaybackPixelRatio(false);
}

}  // namespace crestova
