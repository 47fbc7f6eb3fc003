/*
 * Plays a track on the map by turning clock time into progress and progress into a travelled line,
 * a head and a camera. Playback frames, reset and the setters for follow mode, pitch and padding
 * all go through setProgress, whose smooth flag tells a continuing frame from a jump that forgets
 * earlier smoothing. While playback is stopped, safetyTick instead corrects the view the user
 * left. Both paths share the smoother, the last probe's results and its time, so a change to one
 * affects the other.
 */
#include "core/player/track_player.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/player/head_in_view.h"

namespace crestova {

namespace {

// On touch devices a frame less than 21.2 ms after the last one is skipped. At 90 Hz every second
// frame comes after about 22.2 ms, and the slack keeps slight jitter from dropping it.
constexpr double kFramePacingMs = 1000.0 / 45.0;
constexpr double kFramePacingSlackMs = 1;
constexpr double kTerrainProbeIntervalMs = 120;
constexpr double kWindowRefreshIntervalMs = 30;
constexpr double kMinDurationSeconds = 0.5;
constexpr double kBearingSmoothing = 0.08;

std::shared_ptr<const std::vector<Position>> coordinatesOf(const std::shared_ptr<const Track>& track) {
  if (!track) throw std::invalid_argument("no track to play");
  // Points at the coordinates but shares ownership of the whole track, which therefore lives as
  // long as the path does.
  return {track, &track->coordinates};
}

}  // namespace

// Throws std::invalid_argument for a null track. Map, terrain and clock are not owned and must
// outlive the player, whose destructor still uses the map. Nothing is drawn until the first call
// that sets progress.
TrackPlayer::TrackPlayer(PlayerMap& map, TerrainProbe& terrain, const MonotonicClock& clock,
                         std::shared_ptr<const Track> track, PlayerStart start, PlayerEnvironment environment)
    : map_(map),
      terrain_(terrain),
      clock_(clock),
      track_(track),
      path_(start.distances ? TrackPath(coordinatesOf(track), start.distances)
                            : TrackPath(coordinatesOf(track))),
      drawnLine_(std::move(start.drawnLine)),
      env_(environment) {
  state_.follow = start.follow;
  state_.pitch = start.pitch;
  state_.progress = clampProgress(start.progress);
}

TrackPlayer::~TrackPlayer() {
  // The map must not call into a destroyed player.
  if (rafId_) map_.cancelFrame(*rafId_);
}

TrackPlayer::Unsubscribe TrackPlayer::onProgress(Listener listener) {
  const std::uint64_t id = listeners_->nextId++;
  listeners_->byId.emplace(id, std::move(listener));
  // The handle holds the table only weakly and ids are not reused, so calling it twice or after
  // the player is gone does nothing.
  return [weak = std::weak_ptr<ListenerTable>(listeners_), id] {
    if (const auto table = weak.lock()) table->byId.erase(id);
  };
}

void TrackPlayer::notify(double progress) {
  // Listeners may unsubscribe (themselves or others) while being called.
  std::uint64_t after = 0;
  for (;;) {
    // Looking up the next higher id each time, instead of keeping an iterator, survives any
    // erasure by a listener. One added during the pass is still called in it. An id of 0 would be
    // passed over, so ids must start above it.
    const auto it = listeners_->byId.upper_bound(after);
    if (it == listeners_->byId.end()) break;
    after = it->first;
    // A copy, because a listener that unsubscribes itself would otherwise be destroyed while it
    // runs.
    const Listener listener = it->second;
    listener(progress);
  }
}

void TrackPlayer::play() {
  if (state_.playing) return;
  state_.playing = true;
  // Playing from the end starts over.
  resumeProgress_ = state_.progress >= 1 ? 0 : state_.progress;
  startTime_ = clock_.nowMs();
  map_.setPlaybackPixelRatio(true);
  frame();
}

void TrackPlayer::pause() {
  if (!state_.playing) return;
  state_.playing = false;
  if (rafId_) map_.cancelFrame(*rafId_);
  rafId_.reset();
  map_.setPlaybackPixelRatio(false);
}

void TrackPlayer::reset() {
  pause();
  smoothedBearing_.reset();
  setProgress(0, false);
}

void TrackPlayer::requestNextFrame() {
  rafId_ = map_.requestFrame([this] {
    // Cleared first, since frame() asks for another frame only when none is pending.
    rafId_.reset();
    frame();
  });
}

void TrackPlayer::frame() {
  if (!state_.playing || !startTime_) return;
  const double now = clock_.nowMs();
  if (env_.touchFirst && now - lastLoopTickAt_ < kFramePacingMs - kFramePacingSlackMs) {
    requestNextFrame();
    return;
  }
  lastLoopTickAt_ = now;
  const double duration = std::max(kMinDurationSeconds, state_.durationSeconds);
  // Measured from the start time rather than summed per frame, so skipped frames do not slow
  // playback. The duration covers the whole track: resumed at 0.25 with 60 s, 15 s later gives
  // 0.25 + 15 / 60 = 0.5.
  const double p = std::min(1.0, resumeProgress_ + ((now - *startTime_) / 1000.0) / duration);
  if (p >= 1) {
    // Stop before notifying, so the listeners already see the stopped player.
    state_.playing = false;
    rafId_.reset();
    map_.setPlaybackPixelRatio(false);
  }
  setProgress(p, true);
  // A listener may have paused; then no frame is wanted.
  if (p < 1 && state_.playing && !rafId_) requestNextFrame();
}

// Without smooth, the window is recomputed, the line resent, the bearing taken as is and the
// terrain probed again. Listeners come last, when state, line and camera already agree on the new
// progress.
void TrackPlayer::setProgress(double progress, bool smooth) {
  const double p = clampProgress(progress);
  state_.progress = p;
  const Position head = path_.pointAt(p).pos;
  const CameraWindow window = getWindowMedian(p, smooth);

  const TrackIndex at = path_.indexForProgress(p);
  const std::size_t i = std::min(at.i, path_.size() - 1);
  // Within one segment only the head is sent; the line follows when the head enters another
  // segment.
  if (!smooth || lastTrailIdx_ != i) {
    // Progress is by distance, as the line's length is: the line ends at the head. A drawn line of
    // fewer points has other lengths; there the head's place on it is sent.
    map_.updateProgressLine(drawnLine_ ? drawnLine_->progressAt(path_.coords(), at.i, at.frac) : p, head);
    lastTrailIdx_ = i;
  } else {
    map_.updateHead(head);
  }

  if (!smoothedBearing_ || !smooth) {
    smoothedBearing_ = window.bearing;
    if (!smooth) clearSafetyMemory();
  } else {
    smoothedBearing_ = smoothBearing(*smoothedBearing_, window.bearing, kBearingSmoothing);
  }

  applyCamera(window.centroid, *smoothedBearing_, p);
  notify(p);
}

void TrackPlayer::setFollow(FollowMode mode) {
  state_.follow = mode;
  smoothedBearing_.reset();
  setProgress(state_.progress, false);
}

void TrackPlayer::setPitch(double degrees) {
  state_.pitch = degrees;
  setProgress(state_.progress, false);
}

void TrackPlayer::setBottomPadding(double pixels) {
  const double v = std::max(0.0, std::round(pixels));
  // An unchanged padding must not go on to setProgress, which would drop the smoothing in the
  // middle of playback.
  if (v == bottomPaddingPx_) return;
  bottomPaddingPx_ = v;
  setProgress(state_.progress, false);
}

void TrackPlayer::setDuration(double seconds) {
  // Restarts the reckoning from the current progress so the head does not jump. Halfway through 60
  // s, a change to 120 s would otherwise give 30 / 120 = 0.25.
  if (state_.playing) {
    resumeProgress_ = state_.progress;
    startTime_ = clock_.nowMs();
  }
  state_.durationSeconds = seconds;
}

CameraWindow TrackPlayer::getWindowMedian(double progress, bool smooth) {
  const double now = clock_.nowMs();
  const double refresh = windowRefreshMs();
  if (smooth && cachedWindowMedian_ && refresh > 0 && now - lastWindowMedianAt_ < refresh) {
    return *cachedWindowMedian_;
  }
  cachedWindowMedian_ = windowMedian(path_, progress);
  lastWindowMedianAt_ = now;
  return *cachedWindowMedian_;
}

void TrackPlayer::applyCamera(const Position& centroid, double bearing, double progress) {
  const FollowSettings mode = followSettings(state_.follow, state_.pitch);
  applyCameraSafe(centroid, std::fmod(bearing + mode.bearingOffset, 360.0), mode.minZoom, mode.pitch,
                  clampProgress(progress) * path_.totalMeters());
}

void TrackPlayer::applyCameraSafe(const Position& target, double bearing, double zoom, double pitch,
                                  double meters) {
  const LngLat centre{target.lon, target.lat};
  const double now = clock_.nowMs();
  // Between probes the last raw targets are reused, while the smoothing below still advances on
  // every call.
  if (!rawTargetElev_ || !rawTargetPitch_ || now - lastTerrainProbeAt_ >= probeIntervalMs()) {
    const SafetyTarget safe = computeSafetyTarget(path_, terrain_, centre, bearing, zoom, pitch, meters,
                                                  viewHeight(), freeHeight());
    rawTargetElev_ = safe.elevation;
    rawTargetPitch_ = safe.pitch;
    headGround_ = safe.headElevation;
    lastTerrainProbeAt_ = now;
  }
  const double wantedElev = rawTargetElev_ ? *rawTargetElev_ : finiteElevation(target).value_or(0.0);
  const double wantedPitch = rawTargetPitch_ ? *rawTargetPitch_ : std::clamp(pitch, 0.0, kMaxPitch);

  CameraPlacement camera;
  camera.lon = centre.lon;
  camera.lat = centre.lat;
  camera.bearing = bearing;
  // Rises apply at once and drops gradually: held at 2000 m with 1000 m wanted, this call gives
  // 1940 m.
  camera.centerElevation = safety_.smoothElev(wantedElev, kFollowSafetyFactor);
  camera.pitch = safety_.smoothPitch(wantedPitch, kFollowSafetyFactor);
  // The user may zoom in while following, never out below the mode's minimum.
  camera.zoom = std::max(map_.camera().zoom, zoom);
  // Sinking back slowly from a lift must not draw the head under the bars meanwhile.
  const Position head = path_.pointAtMeters(meters).pos;
  const HeadFit fit =
      fitHeadInView({centre, camera.centerElevation, bearing, camera.pitch, camera.zoom, viewHeight()},
                    {head.lon, head.lat}, headGround_.value_or(head.ele.value_or(0.0)), wantedElev,
                    headDropLimitPx(freeHeight()), std::min(camera.pitch, kStepDownMinPitch));
  // Stored back in the smoother, so the next frame continues from the fitted height and not from
  // the one before the fit.
  camera.centerElevation = safety_.settleElev(fit.elevation);
  // The fit never steepens the pitch, so a flatter result is taken at once here.
  camera.pitch = safety_.smoothPitch(fit.pitch, kFollowSafetyFactor);
  camera.padding = padding();
  map_.jumpTo(camera);
}

void TrackPlayer::safetyTick() {
  // The pass's own jump ends a camera movement too; that one must not start another pass.
  if (state_.playing || inSafetyTick_) return;
  inSafetyTick_ = true;
  const CameraView view = map_.camera();
  const LngLat centre{view.lon, view.lat};
  const double meters = state_.progress * path_.totalMeters();
  const double now = clock_.nowMs();
  if (!rawTargetElev_ || !rawTargetPitch_ || now - lastTerrainProbeAt_ >= probeIntervalMs()) {
    const SafetyTarget safe = computeSafetyTarget(path_, terrain_, centre, view.bearing, view.zoom,
                                                  view.pitch, meters, viewHeight(), freeHeight());
    rawTargetElev_ = safe.elevation;
    rawTargetPitch_ = safe.pitch;
    lastTerrainProbeAt_ = now;
  }
  // Each pass closes a fifth of the remaining drop, faster than the 0.06 used while following.
  const double elev = safety_.smoothElev(rawTargetElev_.value_or(0.0), kPausedSafetyFactor);
  const double pitch = safety_.smoothPitch(rawTargetPitch_.value_or(view.pitch), kPausedSafetyFactor);

  CameraPlacement camera;
  camera.lon = view.lon;
  camera.lat = view.lat;
  camera.zoom = view.zoom;
  camera.bearing = view.bearing;
  // Only ever flatten what the user left.
  camera.pitch = std::min(pitch, view.pitch);
  camera.centerElevation = elev;
  camera.padding = padding();
  camera.yieldToFlight = true;
  map_.jumpTo(camera);
  inSafetyTick_ = false;
}

void TrackPlayer::clearSafetyMemory() {
  safety_.clear();
  rawTargetElev_.reset();
  rawTargetPitch_.reset();
  headGround_.reset();
  lastTerrainProbeAt_ = 0;
}

double TrackPlayer::viewHeight() const {
  const auto h = map_.viewHeightPx();
  return h && *h > 0 ? *h : kDefaultViewHeightPx;
}

// At least 1, because computeSafetyTarget reads 0 as the whole view being free.
double TrackPlayer::freeHeight() const { return std::max(1.0, viewHeight() - bottomPaddingPx_); }

// With 0 the elapsed-time test always passes, so every placement probes the terrain.
double TrackPlayer::probeIntervalMs() const {
  return env_.touchFirst || env_.desktopBuild ? kTerrainProbeIntervalMs : 0;
}

double TrackPlayer::windowRefreshMs() const { return env_.touchFirst ? kWindowRefreshIntervalMs : 0; }

CameraPadding TrackPlayer::padding() const { return {0, 0, bottomPaddingPx_, 0}; }

}  // namespace crestova
