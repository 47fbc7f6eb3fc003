#pragma once
// Reads a video file back with FFmpeg's libraries, as a player would: container, codec, size,
// duration and the frames it really decodes (as ffprobe -count_frames does).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace crestova::testing_support {

struct VideoProbe {
  std::string container;  // "matroska,webm", "mov,mp4,..."
  std::string codec;      // "vp9", "h264"
  int width = 0;
  int height = 0;
  double durationSeconds = 0;
  int decodedFrames = 0;
  // The first and the last decoded picture, as top-down RGB rows.
  std::vector<std::uint8_t> firstRgb;
  std::vector<std::uint8_t> lastRgb;
};

std::optional<VideoProbe> probeVideo(const std::filesystem::path& file, std::string& error);

}  // namespace crestova::testing_support
