/*
 * Plain calculations for a video export: sizes, rates, frame positions, time left and a file name.
 * The functions do not call one another and keep no state beyond two constant lists built on first
 * use.
 */
#include "video/video_plan.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace crestova::video {

const std::vector<FrameSize>& exportSizes() {
  static const std::vector<FrameSize> sizes{{1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}};
  return sizes;
}

const std::vector<int>& exportFrameRates() {
  static const std::vector<int> rates{24, 30, 60};
  return rates;
}

int exportFrameCount(double durationSeconds, int fps) {
  // The negated test also catches NaN, which lround could not turn into a count.
  if (!(durationSeconds > 0) || fps <= 0) return 1;
  return std::max(1, static_cast<int>(std::lround(durationSeconds * fps)));
}

double exportFrameProgress(int index, int count) {
  if (count <= 1) return 0;
  // Dividing by count - 1 puts the last frame exactly on 1: five frames stand at 0, 0.25, 0.5,
  // 0.75 and 1.
  return std::clamp(static_cast<double>(index) / (count - 1), 0.0, 1.0);
}

FrameSize evenSize(FrameSize size) {
  return {std::max(2, size.width - size.width % 2), std::max(2, size.height - size.height % 2)};
}

CaptureSurface captureSurface(FrameSize frame, double viewHeightCss) {
  const double height = viewHeightCss > 0 ? viewHeightCss : frame.height;
  // A 1920x1080 frame over a view 720 high gives a ratio of 1.5 and a surface 1280 wide.
  const double ratio = frame.height / height;
  return {frame.width / ratio, height, ratio};
}

std::optional<double> exportSecondsLeft(int done, int total, double elapsedSeconds) {
  if (done <= 0 || total <= 0) return std::nullopt;
  const int left = std::max(0, total - done);
  // Mean time per finished frame times the frames left: 30 of 120 done in 10 seconds leave 30
  // seconds.
  return elapsedSeconds / done * left;
}

std::string videoFileName(std::chrono::system_clock::time_point at, const std::string& extension) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(at);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H-%M-%S", &utc);
  return std::string("parcours-") + text + extension;
}

}  // namespace crestova::video
