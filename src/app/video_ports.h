#pragma once
// What a frame-exact video export needs besides the player: the map drawing one frame at a chosen
// size, an encoder writing the file, and a place for the finished file. Qt-free, so the export runs
// against fakes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "video/video_plan.h"

namespace crestova::app {

// Top-down rows of RGBA pixels.
struct VideoFrame {
  video::FrameSize size;
  std::vector<std::uint8_t> rgba;
};

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // The map draws at `size` from now on, whatever the window's size.
  virtual void beginCapture(video::FrameSize size) = 0;
  // Once everything sent so far is fully drawn (tiles and terrain loaded, nothing moving): the
  // frame, or none when the map could not give it.
  virtual void captureFrame(std::function<void(std::optional<VideoFrame>)> done) = 0;
  // Back to the window's size.
  virtual void endCapture() = 0;
  // The view's size in CSS pixels, for the "window" choice.
  virtual video::FrameSize viewSize() const = 0;
};

struct EncoderSettings {
  video::FrameSize size;
  int fps = 30;
  std::string format = "webm";  // "webm" (VP9) or "mp4" (H.264)
  std::filesystem::path file;   // written only once finished; nothing stays there otherwise
};

// Encodes off the interface thread; completions come back on it.
class VideoEncoder {
 public:
  virtual ~VideoEncoder() = default;
  virtual void addFrame(VideoFrame frame) = 0;
  // Frames handed over and not yet encoded.
  virtual int framesWaiting() const = 0;
  // Writes the rest and puts the file in place; done gets none or the failure's message.
  virtual void finish(std::function<void(std::optional<std::string> error)> done) = 0;
  // Stops and removes what was written.
  virtual void cancel() = 0;
};

class VideoEncoders {
 public:
  virtual ~VideoEncoders() = default;
  // The formats this machine can write, of "webm" and "mp4".
  virtual std::vector<std::string> formats() const = 0;
  // An encoder writing `settings.file`, or the failure's message.
  virtual std::unique_ptr<VideoEncoder> open(const EncoderSettings& settings, std::string& error) = 0;
};

// Where a finished video goes: the place to write `fileName` to, and what to tell the user once
// it is there.
class VideoDelivery {
 public:
  virtual ~VideoDelivery() = default;
  virtual std::filesystem::path target(const std::string& fileName) = 0;
  virtual void delivered(const std::filesystem::path& file) = 0;
};

}  // namespace crestova::app

namespace crestova::app {

// The live recording of the map's drawing surface by the platform's own video encoder.
class LiveRecorder {
 public:
  virtual ~LiveRecorder() = default;
  // The first of `types` the platform records, none when it records none of them.
  virtual void supportedType(const std::vector<std::string>& types,
                             std::function<void(std::optional<std::string>)> done) = 0;
  struct Events {
    std::function<void()> stopped;                    // the last data is in
    std::function<void(const std::string&)> failed;  // the encoder's message, may be empty
  };
  // Starts once the map has settled; started gets none, or the reason it could not start.
  virtual void start(const std::string& type, int fps, int bitsPerSecond,
                     std::function<void(std::optional<std::string>)> started, Events events) = 0;
  virtual void stop() = 0;
  // After `stopped`: puts the recorded video at `file`; false when it could not.
  virtual bool saveTo(const std::filesystem::path& file) = 0;
};

}  // namespace crestova::app
