#pragma once
// Turns wall-clock time into a position along the track: moves the travelled line and the head on
// the map, places the camera for the follow mode and tells its listeners. Progress is by distance
// at constant ground speed, so the whole track takes `durationSeconds`.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/player/camera_follow.h"
#include "core/player/monotonic_clock.h"
#include "core/player/player_map.h"
#include "core/player/smoothing.h"
#include "core/player/terrain_probe.h"
#include "core/player/track_path.h"
#include "core/player/window_median.h"
#include "core/scene/drawn_line.h"

namespace crestova {

struct PlayerState {
  bool playing = false;
  double progress = 0;          // 0..1
  double durationSeconds = 30;  // for the whole track
  FollowMode follow = FollowMode::Chase;
  double pitch = 25;  // degrees, chase mode
};

// Fixed when the application starts.
struct PlayerEnvironment {
  bool touchFirst = false;   // coarse primary pointer: frames paced to 45 per second
  bool desktopBuild = true;  // inside the desktop host
};

// Initial settings of a new player; nothing moves until the first call.
struct PlayerStart {
  FollowMode follow = FollowMode::Chase;
  double pitch = 25;
  double progress = 0;  // clamped to 0..1
  // The track's cumulative distances when already worked out (off the event thread); else the
  // player works them out.
  std::shared_ptr<const std::vector<double>> distances = nullptr;
  // The points of the track the map draws, when not all of them: the travelled line's end is
  // placed along this line. Without it the map draws every point.
  std::shared_ptr<const scene::DrawnLine> drawnLine = nullptr;
};

class TrackPlayer {
 public:
  using Listener = std::function<void(double progress)>;
  using Unsubscribe = std::function<void()>;

  // The track needs at least one point (the controller only plays tracks of two or more).
  // map, terrain and clock must outlive the player.
  TrackPlayer(PlayerMap& map, TerrainProbe& terrain, const MonotonicClock& clock,
              std::shared_ptr<const Track> track, PlayerStart start = {}, PlayerEnvironment environment = {});
  ~TrackPlayer();
  TrackPlayer(const TrackPlayer&) = delete;
  TrackPlayer& operator=(const TrackPlayer&) = delete;

  const PlayerState& state() const { return state_; }

  // Called with the progress after every move, in subscription order. The returned operation
  // removes the listener; it is safe to call more than once, and after the player is gone.
  Unsubscribe onProgress(Listener listener);

  void play();
  void pause();
  void reset();
  // `smooth` for playback frames and the settling call after a style reload; false for every jump.
  void setProgress(double progress, bool smooth = true);
  void setFollow(FollowMode mode);
  void setPitch(double degrees);
  void setBottomPadding(double pixels);
  // Changes the animation length; while playing, the head continues from where it is.
  void setDuration(double seconds);
  // Terrain safety after the user moved the camera while paused (call on the map's "moveend").
  void safetyTick();

  TrackIndex indexForMeters(double meters) const { return path_.indexForMeters(meters); }
  TrackIndex indexForProgress(double progress) const { return path_.indexForProgress(progress); }
  PointOnTrack pointAt(double progress) const { return path_.pointAt(progress); }
  Position pointAtMeters(double meters) const { return path_.pointAtMeters(meters).pos; }
  double totalMeters() const { return path_.totalMeters(); }

  // Camera placement, public for the recorder and for tests.
  CameraWindow getWindowMedian(double progress, bool smooth);
  void applyCamera(const Position& centroid, double bearing, double progress);
  void applyCameraSafe(const Position& target, double bearing, double zoom, double pitch, double meters);

 private:
  struct ListenerTable {
    std::map<std::uint64_t, Listener> byId;
    std::uint64_t nextId = 1;
  };

  void frame();
  void requestNextFrame();
  void notify(double progress);
  void clearSafetyMemory();
  double viewHeight() const;
  // The view's height above the bottom bars.
  double freeHeight() const;
  double probeIntervalMs() const;
  double windowRefreshMs() const;
  CameraPadding padding() const;

  PlayerMap& map_;
  TerrainProbe& terrain_;
  const MonotonicClock& clock_;
  std::shared_ptr<const Track> track_;
  TrackPath path_;
  std::shared_ptr<const scene::DrawnLine> drawnLine_;
  PlayerEnvironment env_;
  PlayerState state_;

  std::optional<double> startTime_;
  double resumeProgress_ = 0;
  std::optional<FrameRequestId> rafId_;
  double lastLoopTickAt_ = 0;
  std::shared_ptr<ListenerTable> listeners_ = std::make_shared<ListenerTable>();
  std::optional<std::size_t> lastTrailIdx_;

  std::optional<double> smoothedBearing_;
  SafetySmoother safety_;
  std::optional<double> rawTargetElev_;
  std::optional<double> rawTargetPitch_;
  std::optional<double> headGround_;
  double lastTerrainProbeAt_ = 0;
  std::optional<CameraWindow> cachedWindowMedian_;
  double lastWindowMedianAt_ = 0;
  double bottomPaddingPx_ = 160;
  bool inSafetyTick_ = false;
};

}  // namespace crestova
