#pragma once
// Live recording: the player plays the track in real time while the platform records the map's
// drawing surface; the video ends at the end of the track or when the user presses stop, and is
// delivered once. The record button, the overlay and its stopping look follow the recording.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/session_state.h"
#include "app/video_ports.h"
#include "app/wall_clock.h"

namespace crestova::app {

class CinemaMode;

inline constexpr int kRecordingFps = 30;
inline constexpr int kRecordingBitsPerSecond = 8'000'000;

class RecordingCommands : public RecordingEvents {
 public:
  struct Views {
    const ScreenRole<PlaybackView>& playback;
    const ScreenRole<RecordingView>& recording;
    const ScreenRole<NoticeView>& notice;
  };
  RecordingCommands(SessionState& state, Views views, LiveRecorder& recorder, VideoDelivery& delivery,
                    WallClock now, CinemaMode* cinema);
  ~RecordingCommands() override;

  // Asks the platform once which type it records; without one the record button is disabled.
  void checkSupport();

  void onRecordStart() override;
  void onRecordStop() override;
  void onCinemaKey() override;

  bool recording() const { return recording_ != nullptr; }

 private:
  struct Recording {
    bool started = false;  // the encoder runs
    bool stopped = false;  // stop was asked
    bool settled = false;  // the file is delivered or the encoder failed
    std::optional<std::string> failure;
    std::string type;
    TrackPlayer::Unsubscribe unsubscribe;
    bool closeWhenSettled = false;  // the user pressed stop
  };
  void begin(const std::string& type);
  void stop();
  void settle(std::optional<std::string> failure);
  void close();
  void closeSettled();

  SessionState& state_;
  const ScreenRole<PlaybackView>& playbackView_;
  const ScreenRole<RecordingView>& recordingView_;
  const ScreenRole<NoticeView>& noticeView_;
  LiveRecorder& recorder_;
  VideoDelivery& delivery_;
  WallClock now_;
  CinemaMode* cinema_;
  std::unique_ptr<Recording> recording_;
  int generation_ = 0;
};

}  // namespace crestova::app
