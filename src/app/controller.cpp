#include "app/controller.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/departure.h"
#include "i18n/formats.h"
#include "i18n/translate.h"
#include "prefs/last_track.h"
#include "prefs/preferences_store.h"
#include "profile/sun_markers.h"
#include "scene/slope_gradient.h"
#include "scene/track_layers.h"
#include "track/share_link.h"
#include "track/track_reader.h"

namespace crestova::app {

namespace {

using i18n::translate;

constexpr double kUserMovedThreshold = 0.001;
constexpr double kThrottleMs = 1000;

// Bottom band the toolbar and the profile cover, in pixels.
constexpr double kToolbarWidePx = 86;
constexpr double kToolbarNarrowPx = 132;
constexpr double kProfileWidePx = 92 + 16;
constexpr double kProfileNarrowPx = 88 + 12;

std::string loadFailedMessage(const std::string& error) {
  return translate("error.load_failed", {{"error", error}});
}

}  // namespace

Controller::Controller(ControllerParts parts) : parts_(std::move(parts)) {
  // The throttle counts from the start of the run.
  lastThrottledSaveMs_ = parts_.clock->nowMs();
}

Controller::~Controller() { dropPlayer(); }

// --- Startup

void Controller::start(const StartOptions& options) {
  if (started_) return;
  started_ = true;

  // The wiring calls onWindowHidden and onWindowClosing, and puts the offline tile lookup in front of
  // the map's requests before the map exists.

  const std::string systemLanguage = i18n::detectLanguage(options.systemLanguage);
  settings_ = defaultPreferences(defaultDeparture(options.now), systemLanguage);
  i18n::setCurrentLanguage(systemLanguage);

  profile_ = &parts_.createProfile();
  profile_->onScrub([this](double fraction) {
    userMoved_ = true;
    onScrub(fraction);
  });
  // Marker cards of the profile arrive with the map popups; until then a click opens nothing.
  profile_->onPoiClick([](const ProfileMarker&) -> std::optional<PopupCard> { return std::nullopt; });

  migrateLibertyDefault(*parts_.store);
  settings_ = readPreferences(*parts_.store, settings_);
  settings_.progress = 0;
  i18n::setCurrentLanguage(settings_.locale);

  InitialDisplayValues initial;
  initial.locale = settings_.locale;
  initial.showWaypoints = settings_.showWaypoints;
  initial.showKmMarkers = settings_.showKmMarkers;
  initial.showSurface = settings_.showSurface;
  initial.showPhotos = settings_.showPhotos;
  initial.visiblePoiKinds = settings_.visiblePoiKinds;
  initial.departure = settings_.departure;
  screen_ = &parts_.buildScreen(callbacks(), initial);

  screen_->setStyle(settings_.style);
  screen_->setExaggeration(settings_.exaggeration);
  screen_->setPitch(settings_.pitch);
  screen_->setFollow(settings_.follow);
  screen_->setSpeed(settings_.speedKmh);
  screen_->setShowElevation(settings_.showElevation);
  screen_->setShowGradient(settings_.showGradient);

  if (parts_.placeProfile) parts_.placeProfile(*profile_);
  profile_->setVisible(settings_.showElevation);

  screen_->onWindowResize([this] { updateBottomPadding(); });

  parts_.map->createMap(settings_.style, settings_.locale);
  mapCreated_ = true;

  // Cinema mode and the update check have not landed; nothing to install for them yet.

  parts_.map->onStyleLoaded([this] { handleStyleLoaded(); });
  if (parts_.map->isStyleLoaded()) handleStyleLoaded();
  parts_.map->onMoveEnd([this] { handleMoveEnd(); });
  parts_.map->onIdle([this] { handleIdle(); });

  if (!options.recordingSupported) screen_->setRecordingUnsupported(translate("error.recording_unsupported"));

  screen_->setFileLoaded(false);
  screen_->setDurationHint(translate("time.load_gpx_hint"));

  if (options.startAddress) {
    if (auto text = readShareLink(*options.startAddress)) {
      const std::string name = translate(kSharedTrackNameKey);
      try {
        auto read = readTrackText(*text, name);
        if (read.track.coordinates.size() >= 2) {
          waypoints_ = std::move(read.waypoints);
          if (parts_.clearShareLink) parts_.clearShareLink();
          loadTrack(std::move(read.track), std::move(*text), name, true);
          return;
        }
      } catch (const std::exception&) {
        // A link that does not read is ignored; the ordinary startup goes on.
      }
    }
  }
  if (options.startFile) {
    onFile(*options.startFile);
    return;
  }
  restoreLastTrack();
}

// --- Map notifications

void Controller::handleStyleLoaded() {
  styleLoaded_ = true;
  applyScene();
}

void Controller::handleIdle() {
  if (!settleOnIdle_) return;
  settleOnIdle_ = false;
  if (player_) player_->setProgress(player_->state().progress, true);
}

void Controller::handleMoveEnd() {
  // The safety pass moves the camera itself, which ends another movement.
  if (inMoveEnd_) return;
  inMoveEnd_ = true;
  if (player_ && !player_->state().playing) player_->safetyTick();
  inMoveEnd_ = false;
}

// --- Operations

void Controller::loadTrack(Track track, std::string text, std::string name, bool persist,
                           double initialProgress) {
  if (!mapCreated_) return;
  screen_->showError(std::nullopt);
  screen_->setFileName(name);

  auto current = std::make_shared<const Track>(std::move(track));
  stats_ = computeTrackStats(*current);
  track_ = current;
  trackName_ = name;
  trackText_ = std::move(text);

  // A store that refuses the text leaves the previously stored track for the next start.
  if (persist) storeLastTrack(*parts_.store, *trackText_, *trackName_);

  dropPlayer();
  PlayerStart start;
  start.follow = settings_.follow;
  start.pitch = settings_.pitch;
  start.progress = std::clamp(initialProgress, 0.0, 1.0);
  player_ = parts_.makePlayer(track_, start);
  userMoved_ = player_->state().progress > kUserMovedThreshold;
  settleOnIdle_ = false;

  lastPlayingSeen_ = false;
  unsubscribeProgress_ = player_->onProgress([this](double p) {
    screen_->setProgress(p);
    const bool playing = player_->state().playing;
    if (playing != lastPlayingSeen_) {
      lastPlayingSeen_ = playing;
      screen_->setPlaying(playing);
    }
    const double duration = player_->state().durationSeconds;
    screen_->setTime(p * duration, duration);
    profile_->setProgress(p);
    savePreferencesThrottled();
  });

  profile_->setTrack(*track_);
  profile_->setProgress(player_->state().progress);
  updateBottomPadding();
  // While a new style is still loading, its load runs the scene instead.
  if (styleLoaded_ && parts_.map->isStyleLoaded()) applyScene();
  parts_.map->fitToTrack(stats_->bounds);
  screen_->setProgress(player_->state().progress);
  screen_->setPlaying(false);
  // The statistics box and the stages list fill in with the trip panels.
  screen_->setFileLoaded(true);
  screen_->setDropOverlayVisible(false);
  screen_->setSpeed(settings_.speedKmh);
  recomputeDuration();
  // Weather, offline status, photos and flags follow with their own parts.
  refreshSunMarkers();
  savePreferences();
}

void Controller::clearTrack() {
  dropPlayer();
  track_.reset();
  stats_.reset();
  trackName_.reset();
  trackText_.reset();
  waypoints_.clear();
  settleOnIdle_ = false;
  if (mapCreated_) parts_.map->removeTrackLayers();
  showNoTrackForm();
}

void Controller::showNoTrackForm() {
  screen_->setFileLoaded(false);
  screen_->setDropOverlayVisible(true);
  screen_->setFileName(translate("drop_overlay.no_file_loaded"));
  screen_->setProgress(0);
  screen_->setPlaying(false);
  screen_->setTime(0, 0);
  screen_->setDurationHint(translate("time.load_gpx_hint"));
}

void Controller::applyScene() {
  if (!mapCreated_) return;
  parts_.map->applyTerrain(settings_.exaggeration, settings_.style);
  if (track_) {
    parts_.map->addTrackLayers(*track_);
    refreshGradient();
    // Stage, waypoint and kilometre markers, POIs, surfaces, photos, flags and the map's click
    // handling join here with their parts; the profile's markers are refreshed as the POI refresh does.
    refreshProfilePois();
  }
  if (player_ && userMoved_) {
    player_->setProgress(player_->state().progress, false);
    settleOnIdle_ = true;
  }
}

void Controller::restoreLastTrack() {
  auto stored = readLastTrack(*parts_.store);
  if (!stored) return;
  TrackReadResult read;
  try {
    read = readTrackText(stored->text, stored->name);
  } catch (const std::exception&) {
    deleteLastTrack(*parts_.store);
    return;
  }
  if (read.track.coordinates.size() < 2) {
    deleteLastTrack(*parts_.store);
    return;
  }
  waypoints_ = std::move(read.waypoints);
  // The progress is read only here, from the store as it is now.
  const double progress = readPreferences(*parts_.store, Preferences{}).progress;
  loadTrack(std::move(read.track), std::move(stored->text), std::move(stored->name), false, progress);
}

void Controller::recomputeDuration() {
  if (!player_ || !stats_) {
    screen_->setDurationHint(translate("time.load_gpx_hint"));
    return;
  }
  const double seconds = animationDurationSeconds(stats_->distanceMeters, settings_.speedKmh);
  player_->setDuration(seconds);
  // The time display would otherwise show the old total until the next progress report.
  screen_->setTime(player_->state().progress * seconds, seconds);
  screen_->setDurationHint(
      translate("time.total_duration", {{"duration", i18n::formatTotalDuration(seconds)}}));
}

void Controller::refreshSunMarkers() {
  if (!profile_) return;
  if (!track_ || !readsAsLocalDateTime(settings_.departure)) {
    profile_->setSunMarkers({});
    return;
  }
  const std::vector<double> cum = cumulativeDistances(track_->coordinates);
  profile_->setSunMarkers(
      computeSunMarkers(track_->coordinates, cum, std::string_view(settings_.departure), settings_.speedKmh));
}

void Controller::refreshProfilePois() {
  if (!profile_) return;
  std::vector<ProfileMarker> markers;
  if (track_ && settings_.showWaypoints) {
    // Points of interest join these markers once they are fetched for the track.
    for (const auto& waypoint : waypoints_) {
      if (!waypoint.name || waypoint.name->empty()) continue;
      ProfileMarker marker;
      marker.position = {waypoint.position.lon, waypoint.position.lat};
      marker.kind = "waypoint";
      marker.name = *waypoint.name;
      marker.elevation = waypoint.ele ? waypoint.ele : waypoint.position.ele;
      markers.push_back(std::move(marker));
    }
  }
  profile_->setPois(markers);
}

void Controller::updateBottomPadding() {
  if (!player_) return;
  const bool wide = screen_->isWideLayout();
  double padding = wide ? kToolbarWidePx : kToolbarNarrowPx;
  if (settings_.showElevation) padding += wide ? kProfileWidePx : kProfileNarrowPx;
  player_->setBottomPadding(padding);
}

void Controller::refreshGradient() {
  if (!mapCreated_ || !parts_.map->hasLayer(scene::kTrackLineLayer)) return;
  if (settings_.showGradient && track_) {
    parts_.map->setTrackGradient(buildSlopeGradient(*track_));
  } else {
    parts_.map->setTrackGradient(std::nullopt);
  }
}

void Controller::dropPlayer() {
  if (!player_) return;
  player_->pause();
  if (unsubscribeProgress_) unsubscribeProgress_();
  unsubscribeProgress_ = nullptr;
  player_.reset();
}

// --- Preferences

Preferences Controller::preferences() const {
  Preferences prefs = settings_;
  prefs.progress = player_ ? player_->state().progress : 0;
  return prefs;
}

void Controller::savePreferences() { crestova::savePreferences(*parts_.store, preferences()); }

void Controller::savePreferencesThrottled() {
  const double now = parts_.clock->nowMs();
  if (now - lastThrottledSaveMs_ <= kThrottleMs) return;
  lastThrottledSaveMs_ = now;
  savePreferences();
}

// --- Commands

ScreenCallbacks Controller::callbacks() {
  ScreenCallbacks c;
  c.onFile = [this](const std::filesystem::path& file) { onFile(file); };
  c.onPlayToggle = [this] { onPlayToggle(); };
  c.onReset = [this] { onReset(); };
  c.onScrub = [this](double p) { onScrub(p); };
  c.onSpeed = [this](double kmh) { onSpeed(kmh); };
  c.onPitch = [this](double degrees) { onPitch(degrees); };
  c.onExaggeration = [this](double factor) { onExaggeration(factor); };
  c.onFollow = [this](const std::string& mode) { onFollow(mode); };
  c.onStyle = [this](const std::string& style) { onStyle(style); };
  c.onFit = [this] { onFit(); };
  c.onShowElevation = [this](bool on) { onShowElevation(on); };
  c.onShowGradient = [this](bool on) { onShowGradient(on); };
  c.onShowWaypoints = [this](bool on) { onShowWaypoints(on); };
  c.onShowKmMarkers = [this](bool on) { onShowKmMarkers(on); };
  c.onShowSurface = [this](bool on) { onShowSurface(on); };
  c.onShowPhotos = [this](bool on) { onShowPhotos(on); };
  c.onShowPoiKind = [this](const std::string& kind, bool on) { onShowPoiKind(kind, on); };
  c.onLocale = [this](const std::string& code) { onLocale(code); };
  c.onDepartureChange = [this](const std::string& departure) { onDepartureChange(departure); };
  // Bundles, recording, the library, photos, flags, offline tiles, exports and the route editor
  // stay unset until their parts land; the screen does not call an empty entry.
  return c;
}

void Controller::onFile(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  screen_->showError(std::nullopt);
  screen_->setFileName(name);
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
  waypoints_ = std::move(read.waypoints);
  loadTrack(std::move(read.track), std::move(read.text), name, true);
}

void Controller::failFileLoad(const std::string& error) {
  clearTrack();
  const std::string message = loadFailedMessage(error);
  screen_->showError(message);
  if (parts_.reportError) parts_.reportError(message);
}

void Controller::onPlayToggle() {
  if (!player_) return;
  if (player_->state().playing) {
    player_->pause();
  } else {
    if (player_->state().progress >= 1) player_->setProgress(0, false);
    userMoved_ = true;
    player_->play();
  }
  if (player_) screen_->setPlaying(player_->state().playing);
}

void Controller::onReset() {
  if (player_) player_->reset();
  userMoved_ = false;
  settleOnIdle_ = false;
  screen_->setProgress(0);
  screen_->setPlaying(false);
  if (mapCreated_ && stats_) parts_.map->fitToTrack(stats_->bounds);
}

void Controller::onScrub(double progress) {
  if (!player_) return;
  userMoved_ = true;
  if (player_->state().playing) player_->pause();
  player_->setProgress(progress, false);
  screen_->setPlaying(false);
}

void Controller::onSpeed(double kmh) {
  settings_.speedKmh = kmh;
  recomputeDuration();
  refreshSunMarkers();
  savePreferences();
}

void Controller::onPitch(double degrees) {
  settings_.pitch = degrees;
  if (player_) player_->setPitch(degrees);
  savePreferences();
}

void Controller::onExaggeration(double factor) {
  settings_.exaggeration = factor;
  if (mapCreated_) parts_.map->updateTerrainExaggeration(factor);
  savePreferences();
}

void Controller::onFollow(const std::string& mode) {
  settings_.follow = mode;
  if (player_) player_->setFollow(mode);
  savePreferences();
}

void Controller::onStyle(const std::string& style) {
  if (!mapCreated_) return;
  settings_.style = style;
  // A full reload: its style load runs applyScene.
  parts_.map->setStyle(style);
  savePreferences();
}

void Controller::onFit() {
  if (mapCreated_ && stats_) parts_.map->fitToTrack(stats_->bounds);
}

void Controller::onShowElevation(bool on) {
  settings_.showElevation = on;
  profile_->setVisible(on);
  updateBottomPadding();
  savePreferences();
}

void Controller::onShowGradient(bool on) {
  settings_.showGradient = on;
  refreshGradient();
  savePreferences();
}

void Controller::onLocale(const std::string& code) {
  if (code == settings_.locale) return;
  settings_.locale = code;
  savePreferences();
  if (parts_.restartInterface) parts_.restartInterface();
}

void Controller::onShowWaypoints(bool on) {
  settings_.showWaypoints = on;
  refreshProfilePois();
  savePreferences();
}

void Controller::onShowKmMarkers(bool on) {
  settings_.showKmMarkers = on;
  savePreferences();
}

void Controller::onShowSurface(bool on) {
  settings_.showSurface = on;
  savePreferences();
}

void Controller::onShowPhotos(bool on) {
  settings_.showPhotos = on;
  savePreferences();
}

void Controller::onShowPoiKind(const std::string& kind, bool on) {
  auto& kinds = settings_.visiblePoiKinds;
  const auto it = std::find(kinds.begin(), kinds.end(), kind);
  if (on && it == kinds.end()) kinds.push_back(kind);
  if (!on && it != kinds.end()) kinds.erase(it);
  savePreferences();
}

void Controller::onDepartureChange(const std::string& departure) {
  settings_.departure = departure;
  refreshSunMarkers();
  savePreferences();
}

}  // namespace crestova::app
