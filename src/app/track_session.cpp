/*
 * Makes a track current, whether it comes from a file, the store, a share link or a caller that
 * already holds it. The loader reads and prepares the first three, and its result comes back to
 * loadPrepared, where all sources meet: it fills the shared session state, replaces the player and
 * then brings the profile, map and views into line. Nothing becomes current before the map is
 * created. Failures differ by source: a file reports its error and leaves the open track alone,
 * while a stored track that does not load is deleted.
 */
#include "app/track_session.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "app/playback_commands.h"
#include "app/preferences_keeper.h"
#include "app/profile_markers.h"
#include "app/scene_keeper.h"
#include "app/session_state.h"
#include "app/window_layout.h"
#include "i18n/translate.h"
#include "prefs/last_track.h"
#include "prefs/preferences_store.h"
#include "track/share_link.h"
#include "track/track_reader.h"

namespace crestova::app {

namespace {

using i18n::translate;

// Below this the restored camera is the fit's, not the player's.
constexpr double kUserMovedThreshold = 0.001;

}  // namespace

// The views are kept as references to slots, which may still be unbound here but must outlive this
// object. The loader takes its worker from parts_, not from the moved-from parameter, so parts_
// has to stay declared before loader_.
TrackSession::TrackSession(SessionState& state, Views views, TrackSessionParts parts,
                           PreferencesKeeper& preferences, PlaybackCommands& playback, SceneKeeper& scene,
                           ProfileMarkers& profileMarkers, WindowLayout& windowLayout)
    : state_(state),
      trackView_(views.track),
      playbackView_(views.playback),
      settingsView_(views.settings),
      noticeView_(views.notice),
      parts_(std::move(parts)),
      preferences_(preferences),
      playback_(playback),
      scene_(scene),
      profileMarkers_(profileMarkers),
      windowLayout_(windowLayout),
      loader_(parts_.work) {}

void TrackSession::showLoading(const std::string& name) {
  noticeView_->setStatus(translate("track.loading", {{"name", name}}));
}

void TrackSession::onFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  noticeView_->showError(std::nullopt);
  trackView_->setFileName(name);
  showLoading(name);
  loader_.load(
      [file] {
        // Runs on the worker when there is one, so it works from its own copy of the path and
        // touches no session state.
        TrackFileResult read = readTrackFile(file);
        return TrackRead{std::move(read.track), std::move(read.text), std::move(read.waypoints), {}};
      },
      [this, name](PreparedTrack prepared) {
        noticeView_->setStatus(std::nullopt);
        loadPrepared(std::move(prepared), name, true);
      },
      [this](const LoadFailure& failure) {
        noticeView_->setStatus(std::nullopt);
        // An empty message stands for a track that was read but has fewer than two points, so the
        // wording is supplied here.
        failFileLoad(failure.empty() ? translate("error.empty_track") : failure.error);
      });
}

void TrackSession::failFileLoad(const std::string& error) {
  // The open track stays as it stood: only the name asked for goes back to the one shown.
  trackView_->setFileName(state_.current->name ? *state_.current->name : translate("drop_overlay.no_file_loaded"));
  const std::string message = translate("error.load_failed", {{"error", error}});
  noticeView_->showError(message);
  if (parts_.reportError) parts_.reportError(message);
}

LoadedTrack& TrackSession::current() { return state_.current.value_; }

void TrackSession::loadTrack(Track track, std::string text, std::string name, bool persist,
                             std::vector<Waypoint> waypoints, double initialProgress) {
  // Checked here as well as in loadPrepared, so that no time goes into preparing a track that
  // would be dropped. The preparation runs on the calling thread.
  if (!state_.mapCreated) return;
  loadPrepared(prepareTrack(std::move(track), std::move(text), std::move(waypoints)), std::move(name),
               persist, initialProgress);
}

// The order matters: the track's data goes into the session first, then the player is built from
// it, and the profile, map and views follow, taking their progress from that player. The profile
// and the view slots are used unchecked, so they must be set by the time the map is created.
void TrackSession::loadPrepared(PreparedTrack prepared, std::string name, bool persist,
                                double initialProgress) {
  if (!state_.mapCreated) return;
  // Whatever load was under way, this track is the one the user asked for last.
  loader_.supersede();
  noticeView_->showError(std::nullopt);
  trackView_->setFileName(name);

  current().waypoints = std::move(prepared.waypoints);
  current().stats = std::move(prepared.stats);
  current().distances = std::move(prepared.distances);
  current().drawnLine = std::move(prepared.drawnLine);
  current().packedLine = std::move(prepared.packedLine);
  current().slopeGradient = std::move(prepared.slopeGradient);
  current().track = std::move(prepared.track);
  current().name = name;
  // A store that refuses the text leaves the previously stored track for the next start.
  if (persist) storeLastTrack(*parts_.store, prepared.text, name);
  current().text = std::move(prepared.keptText);
  // Swapping with an empty string releases the buffer, which clear() need not do. It has to follow
  // the store call above, the last user of the raw text.
  std::string().swap(prepared.text);  // now, before the map's drawing of the track takes its memory

  playback_.dropPlayer();
  PlayerStart start;
  start.follow = parseFollowMode(state_.settings->follow);
  start.pitch = state_.settings->pitch;
  // A stored progress outside the track is pulled to its nearest end: 1.3 starts at 1.0 and -0.2
  // at 0.
  start.progress = std::clamp(initialProgress, 0.0, 1.0);
  start.distances = current().distances;
  start.drawnLine = current().drawnLine;
  state_.player = parts_.makePlayer(current().track, start);
  // A player starting at 0.25 keeps the camera as its own; one at 0 or 0.0005 leaves it to the
  // fit.
  state_.userMoved = state_.player->state().progress > kUserMovedThreshold;
  // A put-back still pending for the previous track must not act on the new player.
  state_.settleOnIdle = false;
  // Takes no argument, so the new player must already be in the session state.
  playback_.attachPlayer();

  // prepareTrack fills the series in advance; a prepared track without one leaves that work to the
  // profile.
  if (prepared.profileSeries) {
    state_.profile->setTrackSeries(*current().track, std::move(*prepared.profileSeries));
  } else {
    state_.profile->setTrack(*current().track);
  }
  state_.profile->setProgress(state_.player->state().progress);
  windowLayout_.apply();
  // While a new style is still loading, its load runs the scene instead.
  if (scene_.styleLoaded()) scene_.applyScene();
  state_.map->fitToTrack(current().stats->bounds);
  playbackView_->setProgress(state_.player->state().progress);
  playbackView_->setPlaying(false);
  playbackView_->setFileLoaded(true);
  trackView_->setDropOverlayVisible(false);
  settingsView_->setSpeed(state_.settings->speedKmh);
  playback_.recomputeDuration();
  profileMarkers_.refreshSunMarkers();
  if (parts_.trackLoaded) parts_.trackLoaded();
  preferences_.save();
}

void TrackSession::clearTrack() {
  // Otherwise a load still under way could finish later and bring a track back.
  loader_.supersede();
  playback_.dropPlayer();
  current().track.reset();
  current().stats.reset();
  current().distances.reset();
  current().drawnLine.reset();
  current().packedLine.reset();
  current().slopeGradient.reset();
  current().name.reset();
  current().text.reset();
  current().waypoints.clear();
  state_.settleOnIdle = false;
  if (state_.mapCreated) state_.map->removeTrackLayers();
  scene_.removeOverlays();
  // Called once the session holds neither track nor player, so the callback sees the cleared
  // state.
  if (parts_.trackCleared) parts_.trackCleared();
  showNoTrackForm();
}

// Changes only the views; emptying the session state is left to clearTrack.
void TrackSession::showNoTrackForm() {
  playbackView_->setFileLoaded(false);
  trackView_->setDropOverlayVisible(true);
  trackView_->setFileName(translate("drop_overlay.no_file_loaded"));
  playbackView_->setProgress(0);
  playbackView_->setPlaying(false);
  playbackView_->setTime(0, 0);
  settingsView_->setDurationHint(translate("time.load_gpx_hint"));
}

void TrackSession::restoreLastTrack() {
  auto stored = readLastTrack(*parts_.store);
  if (!stored) return;
  // Shared so that copying the callback does not copy a possibly long text.
  auto text = std::make_shared<const std::string>(std::move(stored->text));
  const std::string name = std::move(stored->name);
  showLoading(name);
  loader_.load(
      [text, name] {
        TrackReadResult read = readTrackText(*text, name);
        return TrackRead{std::move(read.track), *text, std::move(read.waypoints), {}};
      },
      [this, name](PreparedTrack prepared) {
        noticeView_->setStatus(std::nullopt);
        // The progress is read only here, from the store as it is now.
        const double progress = readPreferences(*parts_.store, Preferences{}).progress;
        // Not persisted again, since the text has just come from the store.
        loadPrepared(std::move(prepared), name, false, progress);
      },
      [this](const LoadFailure&) {
        noticeView_->setStatus(std::nullopt);
        // The stored copy goes without an error message, so the next start does not try the same
        // text again.
        deleteLastTrack(*parts_.store);
      });
}

// True means the link was dealt with, not that its track loaded: an unreadable link also gives
// true when a track is open, after its error is shown.
bool TrackSession::loadShareLink(const std::string& address, std::function<void()> loaded) {
  auto text = readShareLink(address);
  if (!text) {
    // At the start the ordinary startup goes on; a window showing a track keeps it.
    if (!state_.current->track) return false;
    failFileLoad(translate("error.share_link_unreadable"));
    return true;
  }
  const std::string name = translate(kSharedTrackNameKey);
  auto shared = std::make_shared<const std::string>(std::move(*text));
  showLoading(name);
  loader_.load(
      [shared, name] {
        TrackReadResult read = readTrackText(*shared, name);
        return TrackRead{std::move(read.track), *shared, std::move(read.waypoints), {}};
      },
      [this, name, loaded = std::move(loaded)](PreparedTrack prepared) {
        noticeView_->setStatus(std::nullopt);
        // Stored as the last track like an opened file, and started from the beginning.
        loadPrepared(std::move(prepared), name, true);
        if (loaded) loaded();
      },
      [this](const LoadFailure& failure) {
        noticeView_->setStatus(std::nullopt);
        // Handed to a window that shows a track, the link fails in words and the track stays; at the
        // start a link that does not read is passed over and the ordinary startup goes on.
        if (state_.current->track)
          return failFileLoad(failure.empty() ? translate("error.empty_track") : failure.error);
        // Starting another load from inside this callback works because the loader has already
        // marked the failed one as finished. The loaded callback is not run for the restored
        // track.
        restoreLastTrack();
      });
  return true;
}

}  // namespace crestova::app
