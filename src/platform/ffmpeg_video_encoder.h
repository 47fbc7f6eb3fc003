#pragma once
// Video files written with FFmpeg's libraries: WebM with VP9 (libvpx) or MP4 with H.264 (libx264).
// Frames are converted and encoded on a thread of their own; the file is written under a temporary
// name beside the target and renamed only once complete, so a cancelled or failed export leaves
// nothing behind.

#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "app/video_ports.h"

namespace crestova {

class FfmpegVideoEncoders : public app::VideoEncoders {
 public:
  FfmpegVideoEncoders();
  std::vector<std::string> formats() const override;
  std::unique_ptr<app::VideoEncoder> open(const app::EncoderSettings& settings, std::string& error) override;
};

class FfmpegVideoEncoder : public QObject, public app::VideoEncoder {
  Q_OBJECT
 public:
  ~FfmpegVideoEncoder() override;

  void addFrame(app::VideoFrame frame) override;
  int framesWaiting() const override;
  void finish(std::function<void(std::optional<std::string> error)> done) override;
  void cancel() override;

 private:
  friend class FfmpegVideoEncoders;
  struct Output;
  FfmpegVideoEncoder(std::unique_ptr<Output> output, std::filesystem::path file, std::filesystem::path part);
  void run();
  void stopWorker();

  std::unique_ptr<Output> output_;
  std::filesystem::path file_;
  std::filesystem::path part_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<app::VideoFrame> queue_;
  bool finishing_ = false;
  bool cancelled_ = false;
  std::function<void(std::optional<std::string>)> done_;
  std::thread worker_;
};

}  // namespace crestova
