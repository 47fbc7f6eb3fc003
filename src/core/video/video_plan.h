#pragma once
// The arithmetic of a video: how many frames a frame-exact export has and where each one stands on
// the track, the drawing surface that gives a chosen size with the window's framing, the time an
// export still needs, and the names of the files.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace crestova::video {

struct FrameSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

// The sizes offered for an export, smallest first.
const std::vector<FrameSize>& exportSizes();
// The frame rates offered for an export.
const std::vector<int>& exportFrameRates();

// round(duration x fps), at least one frame.
int exportFrameCount(double durationSeconds, int fps);
// Player progress of frame `index` of `count`: the first frame shows the start, the last the end.
double exportFrameProgress(int index, int count);

// Encoders want even sizes (4:2:0 chroma); a window's size is rounded down to the next even one.
FrameSize evenSize(FrameSize size);

// The map's surface during a capture: CSS pixels and a pixel ratio whose product is the frame size.
// The CSS height stays the view's, so the camera frames the scene as the window does.
struct CaptureSurface {
  double cssWidth = 0;
  double cssHeight = 0;
  double pixelRatio = 1;
};
CaptureSurface captureSurface(FrameSize frame, double viewHeightCss);

// Seconds an export still needs after `done` of `total` frames in `elapsedSeconds`; none before the
// first frame.
std::optional<double> exportSecondsLeft(int done, int total, double elapsedSeconds);

// "parcours-" with the UTC instant, ":" and "." as "-", cut to 19 characters, then the extension.
std::string videoFileName(std::chrono::system_clock::time_point at, const std::string& extension = ".webm");

}  // namespace crestova::video
