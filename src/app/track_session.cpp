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

// The text's track when it reads and has at least two points.
std::optional<TrackReadResult> readUsable(const std::string& text, const std::string& name) {
  try {
    auto read = readTrackText(text, name);
    if (read.track.coordinates.size() >= 2) return read;
  } catch (const std::exception&) {
    // Not a track: the caller says what that means.
  }
  return std::nullopt;
}

}  // namespace

TrackSession::TrackSession(SessionState& state, TrackSessionParts parts, PreferencesKeeper& preferences,
                           PlaybackCommands& playback, SceneKeeper& scene, ProfileMarkers& profileMarkers,
                           WindowLayout& windowLayout)
    : state_(state),
      parts_(std::move(parts)),
      preferences_(preferences),
      playback_(playback),
      scene_(scene),
      profileMarkers_(profileMarkers),
      windowLayout_(windowLayout) {}

void TrackSession::onFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  state_.screen->showError(std::nullopt);
  state_.screen->setFileName(name);
  TrackFileResult read;
  try {
    read = readTrackFile(file);
  } catch (const std::exception& error) {
    failFileLoad(error.what());
    return;
  }
  if (read.track.coordinates.size() < 2) {
    failFileLoad(translate("error.empty_track"));
    return;
  }
  state_.waypoints = std::move(read.waypoints);
  loadTrack(std::move(read.track), std::move(read.text), name, true);
}

void TrackSession::failFileLoad(const std::string& error) {
  clearTrack();
  const std::string message = translate("error.load_failed", {{"error", error}});
  state_.screen->showError(message);
  if (parts_.reportError) parts_.reportError(message);
}

void TrackSession::loadTrack(Track track, std::string text, std::string name, bool persist,
                             double initialProgress) {
  if (!state_.mapCreated) return;
  Screen& screen = *state_.screen;
  screen.showError(std::nullopt);
  screen.setFileName(name);

  auto current = std::make_shared<const Track>(std::move(track));
  state_.stats = computeTrackStats(*current);
  state_.track = current;
  state_.trackName = name;
  state_.trackText = std::move(text);

  // A store that refuses the text leaves the previously stored track for the next start.
  if (persist) storeLastTrack(*parts_.store, *state_.trackText, *state_.trackName);

  playback_.dropPlayer();
  PlayerStart start;
  start.follow = state_.settings.follow;
  start.pitch = state_.settings.pitch;
  start.progress = std::clamp(initialProgress, 0.0, 1.0);
  state_.player = parts_.makePlayer(state_.track, start);
  state_.userMoved = state_.player->state().progress > kUserMovedThreshold;
  state_.settleOnIdle = false;
  playback_.attachPlayer();

  state_.profile->setTrack(*state_.track);
  state_.profile->setProgress(state_.player->state().progress);
  windowLayout_.apply();
  // While a new style is still loading, its load runs the scene instead.
  if (state_.styleLoaded && state_.map->isStyleLoaded()) scene_.applyScene();
  state_.map->fitToTrack(state_.stats->bounds);
  screen.setProgress(state_.player->state().progress);
  screen.setPlaying(false);
  screen.setFileLoaded(true);
  screen.setDropOverlayVisible(false);
  screen.setSpeed(state_.settings.speedKmh);
  playback_.recomputeDuration();
  profileMarkers_.refreshSunMarkers();
  if (parts_.trackLoaded) parts_.trackLoaded();
  preferences_.save();
}

void TrackSession::clearTrack() {
  playback_.dropPlayer();
  state_.track.reset();
  state_.stats.reset();
  state_.trackName.reset();
  state_.trackText.reset();
  state_.waypoints.clear();
  state_.settleOnIdle = false;
  if (state_.mapCreated) state_.map->removeTrackLayers();
  scene_.removeOverlays();
  if (parts_.trackCleared) parts_.trackCleared();
  showNoTrackForm();
}

void TrackSession::showNoTrackForm() {
  Screen& screen = *state_.screen;
  screen.setFileLoaded(false);
  screen.setDropOverlayVisible(true);
  screen.setFileName(translate("drop_overlay.no_file_loaded"));
  screen.setProgress(0);
  screen.setPlaying(false);
  screen.setTime(0, 0);
  screen.setDurationHint(translate("time.load_gpx_hint"));
}

void TrackSession::restoreLastTrack() {
  auto stored = readLastTrack(*parts_.store);
  if (!stored) return;
  auto read = readUsable(stored->text, stored->name);
  if (!read) {
    deleteLastTrack(*parts_.store);
    return;
  }
  state_.waypoints = std::move(read->waypoints);
  // The progress is read only here, from the store as it is now.
  const double progress = readPreferences(*parts_.store, Preferences{}).progress;
  loadTrack(std::move(read->track), std::move(stored->text), std::move(stored->name), false, progress);
}

bool TrackSession::loadShareLink(const std::string& address) {
  auto text = readShareLink(address);
  if (!text) return false;
  const std::string name = translate(kSharedTrackNameKey);
  // A link that does not read is ignored; the ordinary startup goes on.
  auto read = readUsable(*text, name);
  if (!read) return false;
  state_.waypoints = std::move(read->waypoints);
  loadTrack(std::move(read->track), std::move(*text), name, true);
  return true;
}

}  // namespace crestova::app
