/*
 * Takes a live recording from the button press to the saved file as a chain of callbacks: ask for
 * a type the platform records, start the encoder, play the track, stop, save. recording_ holds the
 * flags of the current run, and generation_ numbers the runs so that a late callback can tell its
 * own is over. Once the encoder runs, its outcome and the user's stop press can come in either
 * order; settle() and onRecordStop() each check for the other, and the overlay closes when both
 * have happened.
 */
#include "app/recording_commands.h"

#include "app/cinema_mode.h"
#include "i18n/translate.h"

namespace crestova::app {

using i18n::translate;

namespace {

const std::vector<std::string> kVideoTypes{"video/webm;codecs=vp9", "video/webm;codecs=vp8", "video/webm"};
constexpr const char* kRecorderError = "Recorder error";

}  // namespace

RecordingCommands::RecordingCommands(SessionState& state, Views views, LiveRecorder& recorder,
                                     VideoDelivery& delivery, WallClock now, CinemaMode* cinema)
    : state_(state),
      playbackView_(views.playback),
      recordingView_(views.recording),
      noticeView_(views.notice),
      recorder_(recorder),
      delivery_(delivery),
      now_(std::move(now)),
      cinema_(cinema) {}

// The progress handler captures this, so it has to leave the player before the object goes.
RecordingCommands::~RecordingCommands() {
  if (recording_ && recording_->unsubscribe) recording_->unsubscribe();
}

void RecordingCommands::checkSupport() {
  recorder_.supportedType(kVideoTypes, [this](std::optional<std::string> type) {
    if (!type && recordingView_)
      recordingView_->setRecordingUnsupported(translate("error.recording_unsupported"));
  });
}

void RecordingCommands::onRecordStart() {
  if (!state_.mapCreated || !state_.player) {
    noticeView_->showError(translate("error.no_file_record"));
    return;
  }
  if (recording_) return;
  noticeView_->showError(std::nullopt);
  recordingView_->setRecordingOverlayVisible(true);
  recordingView_->setRecordingProgress(0);
  recording_ = std::make_unique<Recording>();
  // Example: run 1 is cancelled, which raises the number to 2, and the next run takes 3. An answer
  // still under way for run 1 finds 3 and returns, although recording_ is set again.
  const int generation = ++generation_;
  recorder_.supportedType(kVideoTypes, [this, generation](std::optional<std::string> type) {
    if (generation != generation_ || !recording_) return;
    if (!type) {
      close();
      noticeView_->showError(translate("error.recording_unsupported"));
      return;
    }
    begin(*type);
  });
}

void RecordingCommands::begin(const std::string& type) {
  recording_->type = type;
  // The progress handler set up below stops at 1, so a player already at the end is reset first.
  // One standing at 0.4 is left there, and the video begins at 0.4.
  if (state_.player->state().progress >= 1) state_.player->reset();
  const int generation = generation_;
  LiveRecorder::Events events;
  events.stopped = [this, generation] {
    if (generation != generation_ || !recording_) return;
    const auto file = delivery_.target(video::videoFileName(wallTime(now_())));
    if (!recorder_.saveTo(file)) {
      settle(translate("video.export_failed", {{"error", file.string()}}));
      return;
    }
    delivery_.delivered(file);
    settle(std::nullopt);
  };
  events.failed = [this, generation](const std::string& message) {
    if (generation != generation_ || !recording_) return;
    settle(message.empty() ? std::string(kRecorderError) : message);
  };
  recorder_.start(
      type, kRecordingFps, kRecordingBitsPerSecond,
      [this, generation](std::optional<std::string> failure) {
        if (generation != generation_ || !recording_) return;
        if (failure) {
          close();
          noticeView_->showError(failure->empty() ? std::string(kRecorderError) : *failure);
          return;
        }
        recording_->started = true;
        recordingView_->setRecordingProgress(0);
        TrackPlayer& player = *state_.player;
        // Subscribed before play(), so that no progress is missed.
        recording_->unsubscribe = player.onProgress([this](double p) {
          if (!recording_ || recording_->stopped) return;
          recordingView_->setRecordingProgress(p);
          if (p >= 1) stop();
        });
        player.play();
        playbackView_->setPlaying(true);
      },
      std::move(events));
}

// Finishes the video at the current position; a second stop does nothing.
void RecordingCommands::stop() {
  if (!recording_ || recording_->stopped) return;
  recording_->stopped = true;
  recordingView_->setRecordingStopping(true);
  // Cleared after the call, so that close() and the destructor do not unsubscribe a second time.
  if (recording_->unsubscribe) {
    recording_->unsubscribe();
    recording_->unsubscribe = nullptr;
  }
  if (state_.player) state_.player->pause();
  if (recording_->started) {
    recorder_.stop();
  } else {
    settle(std::nullopt);
  }
}

// Keeps the outcome, where none means no failure. Until the user has pressed stop the overlay
// stays open: a success shows the saved look, a failure waits in recording_ for closeSettled() to
// report it.
void RecordingCommands::settle(std::optional<std::string> failure) {
  recording_->settled = true;
  recording_->failure = std::move(failure);
  if (recording_->closeWhenSettled) {
    closeSettled();
  } else if (!recording_->failure) {
    recordingView_->setRecordingSaved(true);
  }
}

// The overlay closes; an encoder's failure reaches the error toast.
void RecordingCommands::closeSettled() {
  // Copied out first, because close() destroys recording_.
  const std::optional<std::string> failure = recording_->failure;
  close();
  if (failure) noticeView_->showError(*failure);
}

void RecordingCommands::onRecordStop() {
  if (!recording_) return;
  // The number is raised before recorder_.stop(), so a stopped event that follows is ignored and
  // no file is saved.
  if (!recording_->started && !recording_->stopped) {
    // Still waiting for the map to settle: nothing was recorded.
    ++generation_;
    recorder_.stop();
    close();
    return;
  }
  stop();
  // When the outcome came before this flag was set (the track ended by itself, or the recorder
  // answered within stop()), the check below closes the overlay; otherwise settle() does so later.
  recording_->closeWhenSettled = true;
  if (recording_->settled) closeSettled();
}

void RecordingCommands::close() {
  if (recording_ && recording_->unsubscribe) recording_->unsubscribe();
  recording_.reset();
  recordingView_->setRecordingOverlayVisible(false);
  recordingView_->setRecordingStopping(false);
  recordingView_->setRecordingSaved(false);
  playbackView_->setPlaying(false);
}

void RecordingCommands::onCinemaKey() {
  if (cinema_) cinema_->toggle();
}

}  // namespace crestova::app
