/*
 * Runs a video export as a loop of callbacks: step() moves the player to a frame, the capture's
 * answer hands that frame to the encoder, and stepWhenEncoderKeepsUp() starts the next step.
 * encoder_ is set while frames are captured; after the last one it moves to finishing_, which
 * writes the rest while the map and the player are already back in place. Raising generation_
 * makes answers still on their way from a cancelled or failed run do nothing.
 */
#include "app/video_export.h"

#include "i18n/translate.h"

namespace crestova::app {

using i18n::translate;

VideoExport::VideoExport(SessionState& state, Views views, VideoParts parts, const MonotonicClock& clock,
                         WallClock now)
    : state_(state),
      videoView_(views.video),
      playbackView_(views.playback),
      noticeView_(views.notice),
      parts_(std::move(parts)),
      now_(std::move(now)),
      clock_(clock) {}

VideoExport::~VideoExport() {
  if (encoder_) encoder_->cancel();
}

void VideoExport::onExportVideo() {
  if (running()) return;
  if (!state_.player) {
    noticeView_->showError(translate("error.no_file_record"));
    return;
  }
  VideoExportOffer offer;
  for (const video::FrameSize& s : video::exportSizes()) offer.sizes.emplace_back(s.width, s.height);
  const video::FrameSize window = video::evenSize(parts_.frames->viewSize());
  offer.windowSize = {window.width, window.height};
  offer.frameRates = video::exportFrameRates();
  offer.formats = parts_.encoders->formats();
  if (offer.formats.empty()) {
    tellFailure(translate("video.export_failed", {{"error", "no video encoder"}}));
    return;
  }
  videoView_->openVideoExportDialog(offer);
}

void VideoExport::onExportVideoStart(const VideoExportChoice& choice) {
  if (running() || !state_.player) return;
  const video::FrameSize size = video::evenSize({choice.width, choice.height});
  const std::string extension = choice.format == "mp4" ? ".mp4" : ".webm";
  EncoderSettings settings{size, choice.fps, choice.format,
                           parts_.delivery->target(video::videoFileName(wallTime(now_()), extension))};
  std::string error;
  // The encoder of the last export can go now: running() was false, so it has finished.
  finishing_.reset();
  file_ = settings.file;
  encoder_ = parts_.encoders->open(settings, error);
  // Neither the player nor the map has been changed yet, so a failed open needs no stop().
  if (!encoder_) {
    tellFailure(translate("video.export_failed", {{"error", error}}));
    return;
  }
  TrackPlayer& player = *state_.player;
  if (player.state().playing) player.pause();
  playbackView_->setPlaying(false);
  // Read after the pause, so stop() puts the player back at the place where it halted.
  resumeProgress_ = player.state().progress;
  total_ = video::exportFrameCount(player.state().durationSeconds, choice.fps);
  done_ = 0;
  ++generation_;
  startedAtMs_ = clock_.nowMs();
  parts_.frames->beginCapture(size);
  showProgress(VideoExportProgress{0, total_, std::nullopt});
  step();
}

void VideoExport::step() {
  // The first frame snaps the camera; the others follow it as playback does, one frame apart.
  state_.player->setProgress(video::exportFrameProgress(done_, total_), done_ > 0);
  parts_.frames->captureFrame([this, generation = generation_](std::optional<VideoFrame> frame) {
    // The answer of a cancelled run finds a newer generation, even if another export has set
    // encoder_ again by then.
    if (generation != generation_ || !encoder_) return;
    if (!frame) {
      fail("the map gave no picture");
      return;
    }
    encoder_->addFrame(std::move(*frame));
    ++done_;
    const double elapsedS = (clock_.nowMs() - startedAtMs_) / 1000;
    showProgress(VideoExportProgress{done_, total_, video::exportSecondsLeft(done_, total_, elapsedS)});
    if (done_ < total_) {
      stepWhenEncoderKeepsUp();
      return;
    }
    // The map and the player are released before the last frames are written. running() still
    // stays true through finishing_, which keeps a second export out until finished_ is set.
    stop();
    finishing_ = std::move(encoder_);
    finished_ = false;
    finishing_->finish([this](std::optional<std::string> failure) {
      finished_ = true;
      if (failure) {
        tellFailure(translate("video.export_failed", {{"error", *failure}}));
        return;
      }
      parts_.delivery->delivered(file_);
    });
  });
}

void VideoExport::stepWhenEncoderKeepsUp() {
  if (!encoder_) return;
  // With a limit of 6, the next frame is taken at once while 5 wait; at 6 the test is repeated
  // every 15 ms. Without a later function there is no way to wait, so the step is taken anyway.
  if (encoder_->framesWaiting() < kMaxFramesWaiting || !parts_.later) {
    step();
    return;
  }
  constexpr int kRetryMs = 15;
  parts_.later(kRetryMs, [this, generation = generation_] {
    if (generation == generation_) stepWhenEncoderKeepsUp();
  });
}

// The map back to the window and the player back where it stood.
void VideoExport::stop() {
  parts_.frames->endCapture();
  videoView_->setVideoExportProgress(std::nullopt);
  if (state_.player) state_.player->setProgress(resumeProgress_, false);
}

void VideoExport::onExportVideoCancel() {
  // Once the last frame is in, encoder_ has moved to finishing_ and a cancel changes nothing.
  if (!encoder_) return;
  ++generation_;
  encoder_->cancel();
  encoder_.reset();
  stop();
}

void VideoExport::fail(const std::string& message) {
  ++generation_;
  encoder_->cancel();
  encoder_.reset();
  stop();
  tellFailure(translate("video.export_failed", {{"error", message}}));
}

void VideoExport::tellFailure(const std::string& text) {
  noticeView_->showError(text);
  if (observer_) observer_->exportFailed(text);
}

void VideoExport::showProgress(const VideoExportProgress& progress) {
  videoView_->setVideoExportProgress(progress);
  if (observer_) observer_->exportProgressed(progress);
}

}  // namespace crestova::app
