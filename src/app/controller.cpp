#include "app/controller.h"

#include <utility>

#include "i18n/translate.h"
#include "prefs/preferences_store.h"

namespace crestova::app {

using i18n::translate;

Controller::Controller(ControllerParts parts)
    : parts_(std::move(parts)),
      preferences_(state_, *parts_.store, *parts_.clock),
      profileMarkers_(state_),
      playback_(state_, preferences_),
      windowLayout_(state_),
      scene_(state_, profileMarkers_),
      display_(state_, preferences_, windowLayout_, scene_, profileMarkers_),
      settings_(state_, preferences_, playback_, profileMarkers_, parts_.restartInterface),
      tracks_(state_, TrackSessionParts{parts_.store, parts_.makePlayer, parts_.reportError}, preferences_,
              playback_, scene_, profileMarkers_, windowLayout_) {
  state_.map = parts_.map;
  if (parts_.library != nullptr) library_ = std::make_unique<LibraryCommands>(state_, tracks_, *parts_.library);
  if (parts_.updateCheck != nullptr) {
    updates_ = std::make_unique<UpdateCommands>(state_, *parts_.updateCheck, parts_.openExternal);
  }
  if (parts_.offline.http != nullptr) offline_ = std::make_unique<OfflineCommands>(state_, parts_.offline);
}

Controller::~Controller() {
  offline_.reset();
  playback_.dropPlayer();
}

ScreenEvents Controller::events() {
  ScreenEvents events;
  events.playback = &playback_;
  events.window = &windowLayout_;
  events.track = &tracks_;
  events.settings = &settings_;
  events.display = &display_;
  events.library = library_.get();
  events.update = updates_.get();
  events.offline = offline_.get();
  return events;
}

void Controller::start(const StartOptions& options) {
  if (started_) return;
  started_ = true;

  // The wiring calls onWindowHidden and onWindowClosing, and puts the offline tile lookup in front of
  // the map's requests before the map exists.

  const std::string systemLanguage = i18n::detectLanguage(options.systemLanguage);
  state_.settings = defaultPreferences(defaultDeparture(options.now), systemLanguage);
  i18n::setCurrentLanguage(systemLanguage);

  state_.profile = &parts_.createProfile();
  state_.profile->onScrub([this](double fraction) {
    state_.userMoved = true;
    playback_.onScrub(fraction);
  });
  state_.profile->onPoiClick([](const ProfileMarker&) -> std::optional<PopupCard> { return std::nullopt; });

  migrateLibertyDefault(*parts_.store);
  state_.settings = readPreferences(*parts_.store, state_.settings);
  state_.settings.progress = 0;
  i18n::setCurrentLanguage(state_.settings.locale);

  InitialDisplayValues initial;
  initial.locale = state_.settings.locale;
  initial.showWaypoints = state_.settings.showWaypoints;
  initial.showKmMarkers = state_.settings.showKmMarkers;
  initial.showSurface = state_.settings.showSurface;
  initial.showPhotos = state_.settings.showPhotos;
  initial.visiblePoiKinds = state_.settings.visiblePoiKinds;
  initial.departure = state_.settings.departure;
  setUpScreen(initial);
  if (offline_) offline_->refreshStatus();

  parts_.map->createMap(state_.settings.style, state_.settings.locale);
  state_.mapCreated = true;
  if (updates_) updates_->start();
  windowLayout_.apply();
  scene_.watchMap();

  if (!options.recordingSupported)
    state_.screen->setRecordingUnsupported(translate("error.recording_unsupported"));
  state_.screen->setFileLoaded(false);
  state_.screen->setDurationHint(translate("time.load_gpx_hint"));

  loadFirstTrack(options);
}

void Controller::setUpScreen(const InitialDisplayValues& initial) {
  state_.screen = &parts_.buildScreen(events(), initial);
  Screen& screen = *state_.screen;
  const Preferences& settings = state_.settings;
  screen.setStyle(settings.style);
  screen.setExaggeration(settings.exaggeration);
  screen.setPitch(settings.pitch);
  screen.setFollow(settings.follow);
  screen.setSpeed(settings.speedKmh);
  screen.setShowElevation(settings.showElevation);
  screen.setShowGradient(settings.showGradient);

  if (parts_.placeProfile) parts_.placeProfile(*state_.profile);
  state_.profile->setVisible(settings.showElevation);
}

// A share link first, then a file given at start, else the track of the last run.
void Controller::loadFirstTrack(const StartOptions& options) {
  if (options.startAddress && tracks_.loadShareLink(*options.startAddress)) {
    if (parts_.clearShareLink) parts_.clearShareLink();
    return;
  }
  if (options.startFile) {
    tracks_.onFile(*options.startFile);
    return;
  }
  tracks_.restoreLastTrack();
}

}  // namespace crestova::app
