#pragma once
// Frame-exact video export: the player steps by exactly one frame of animation time, the map draws
// each frame at the chosen size until it is fully drawn, and the encoder writes it. The result has
// round(duration x fps) frames at any machine speed; the player is put back where it stood.

#include <memory>
#include <optional>
#include <string>

#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/session_state.h"
#include "app/video_ports.h"
#include "app/wall_clock.h"
#include "core/player/monotonic_clock.h"

namespace crestova::app {

struct VideoParts {
  FrameSource* frames = nullptr;
  VideoEncoders* encoders = nullptr;
  VideoDelivery* delivery = nullptr;
  // Runs `then` once after `ms`; the capture waits this way while the encoder is behind.
  std::function<void(int ms, std::function<void()> then)> later;
};

// Frames handed to the encoder and not yet encoded, at most: a 4K frame holds 33 MB.
inline constexpr int kMaxFramesWaiting = 6;

// Told how an export goes besides the screen: the command-line render reports it on the terminal.
class VideoExportObserver {
 public:
  virtual ~VideoExportObserver() = default;
  virtual void exportProgressed(const VideoExportProgress& progress) = 0;
  // The words the error toast shows.
  virtual void exportFailed(const std::string& message) = 0;
};

class VideoExport : public VideoExportEvents {
 public:
  struct Views {
    const ScreenRole<VideoExportView>& video;
    const ScreenRole<PlaybackView>& playback;
    const ScreenRole<NoticeView>& notice;
  };
  // The file is named after the wall clock's time when the export starts.
  VideoExport(SessionState& state, Views views, VideoParts parts, const MonotonicClock& clock, WallClock now);
  ~VideoExport() override;

  void onExportVideo() override;
  void onExportVideoStart(const VideoExportChoice& choice) override;
  void onExportVideoCancel() override;

  // From the choice until the file is written.
  bool running() const { return encoder_ || (finishing_ && !finished_); }
  // None: only the screen is told.
  void setObserver(VideoExportObserver* observer) { observer_ = observer; }

 private:
  void step();
  // The next frame once the encoder holds fewer than kMaxFramesWaiting.
  void stepWhenEncoderKeepsUp();
  void stop();
  void fail(const std::string& message);
  // The error toast, and the observer.
  void tellFailure(const std::string& text);
  void showProgress(const VideoExportProgress& progress);

  SessionState& state_;
  const ScreenRole<VideoExportView>& videoView_;
  const ScreenRole<PlaybackView>& playbackView_;
  const ScreenRole<NoticeView>& noticeView_;
  VideoParts parts_;
  WallClock now_;
  VideoExportObserver* observer_ = nullptr;
  const MonotonicClock& clock_;
  std::unique_ptr<VideoEncoder> encoder_;
  std::unique_ptr<VideoEncoder> finishing_;  // writing its last frames; kept until the next export
  bool finished_ = false;
  std::filesystem::path file_;
  int total_ = 0;
  int done_ = 0;
  int generation_ = 0;  // answers of a cancelled run are dropped
  double startedAtMs_ = 0;
  double resumeProgress_ = 0;
};

}  // namespace crestova::app
