/*
 * Builds the units behind the window, connects them to each other and runs the startup. The
 * constructor wires the units around one shared state_ and creates the optional ones only when
 * their parts were given. start() then restores the preferences, creates the profile, builds the
 * screen, creates the map and loads the first track, in that order, since each step uses what came
 * before. The screen's events go to the units through the pointers from events(), and the units
 * answer through the views in roles_, which are bound once the screen exists.
 */
#include "app/controller.h"

#include <cctype>
#include <chrono>
#include <random>
#include <utility>

#include "app/popup_cards.h"
#include "i18n/translate.h"
#include "prefs/preferences_store.h"

namespace crestova::app {

using i18n::translate;

namespace {

// A project bundle by its name: ".csb" in any letter case.
bool isBundleFile(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
  // for bytes above 127. "Tour.CSB" gives ".CSB" and then ".csb", so it counts as a bundle.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".csb";
}

// The engine sits behind a shared pointer so that copies of the returned function draw from one
// sequence instead of each repeating the same numbers. Results run from 0 to 999999, both
// included.
RandomNumber systemRandom() {
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine] { return std::uniform_int_distribution<int>(0, 999999)(*engine); };
}

}  // namespace

// The units receive references to the roles before any screen exists, so their constructors must
// not use a view; setUpScreen() binds the roles later. A missing wall clock or random source is
// replaced by the system's.
Controller::Controller(ControllerParts parts)
    : parts_(std::move(parts)),
      wallClock_(parts_.wallClock ? parts_.wallClock : systemWallClock()),
      preferences_(state_, *parts_.store, *parts_.clock, &roles_.notice),
      profileMarkers_(state_, parts_.profileMarking),
      playback_(state_, preferences_, roles_.playback, roles_.settings),
      windowLayout_(state_, roles_.window),
      windowState_(preferences_),
      scene_(state_, profileMarkers_),
      display_(state_, preferences_, windowLayout_, scene_, profileMarkers_),
      settings_(state_, preferences_, playback_, profileMarkers_, scene_, parts_.restartInterface),
      tracks_(state_, {roles_.track, roles_.playback, roles_.settings, roles_.notice},
              TrackSessionParts{parts_.store, parts_.makePlayer, parts_.reportError,
                                [this] {
                                  outsideData_.onTrackLoaded();
                                  // The check is needed because offline_ exists only when its
                                  // network part was given.
                                  if (offline_) offline_->refreshStatus();
                                },
                                [this] { outsideData_.onTrackCleared(); }, parts_.trackLoading},
              preferences_, playback_, scene_, profileMarkers_, windowLayout_),
      bundles_(state_, {roles_.notice, roles_.settings, roles_.display}, parts_.bundles, wallClock_, tracks_,
               preferences_, playback_, scene_, profileMarkers_, windowLayout_),
      markers_(state_, preferences_, *parts_.store, parts_.photos),
      flags_(state_, roles_.flags, roles_.popups, roles_.notice, *parts_.store, markers_, wallClock_,
             parts_.random ? parts_.random : systemRandom()),
      clicks_(state_, roles_.popups, flags_, parts_.photos, parts_.later, parts_.openExternal),
      outsideData_(state_, preferences_, profileMarkers_, roles_.notice, parts_.outsideData) {
  state_.map = parts_.map;
  profileMarkers_.readPoisFrom(outsideData_.trackPois());
  // Importing a bundle can change the departure, the POI kinds and the surface switch, so it gets
  // these three ways to bring the outside data up to date.
  bundles_.setOutsideDataRefreshes({[this] { outsideData_.refreshWeather(); },
                                    [this] { outsideData_.reloadPois(); },
                                    [this] { outsideData_.refreshSurface(); }});
  scene_.addOverlay(markers_);
  display_.onWaypointsShown([this] { markers_.refreshWaypoints(); });
  if (parts_.photoIngester) {
    photos_ = std::make_unique<PhotoCommands>(state_, roles_.notice, roles_.flags, preferences_, markers_,
                                              *parts_.photoIngester, parts_.later);
  }
  const VideoParts& video = parts_.video;
  // All three video parts are needed; with one missing, videoExport_ stays null and the screen is
  // handed a null pointer for it.
  if (video.frames && video.encoders && video.delivery)
    videoExport_ = std::make_unique<VideoExport>(
        state_, VideoExport::Views{roles_.videoExport, roles_.playback, roles_.notice}, video, *parts_.clock,
        wallClock_);
  if (parts_.cinema.later) cinema_ = std::make_unique<CinemaMode>(roles_.window, parts_.cinema);
  // Null when cinema mode was not created. This and the recording below take the raw pointer, so
  // cinema_ has to be settled before them.
  windowState_.setCinemaMode(cinema_.get());
  if (parts_.recorder && video.delivery)
    recording_ = std::make_unique<RecordingCommands>(
        state_, RecordingCommands::Views{roles_.playback, roles_.recording, roles_.notice}, *parts_.recorder,
        *video.delivery, wallClock_, cinema_.get());
  if (parts_.library != nullptr)
    library_ = std::make_unique<LibraryCommands>(roles_.library, roles_.notice, tracks_, *parts_.library);
  if (parts_.updateCheck != nullptr) {
    updates_ = std::make_unique<UpdateCommands>(roles_.update, *parts_.updateCheck, parts_.openExternal,
                                                windowLayout_);
  }
  if (parts_.offline.http != nullptr)
    offline_ = std::make_unique<OfflineCommands>(state_, roles_.offline, parts_.offline);
  if (parts_.editorMap && parts_.http && parts_.later) {
    RouteEditorFeatureParts editor;
    editor.map = parts_.editorMap;
    editor.http = parts_.http;
    editor.store = parts_.store;
    editor.brouterHost = parts_.hosts.brouter;
    editor.photonHost = parts_.hosts.photon;
    editor.later = parts_.later;
    editor.pois = parts_.outsideData.pois;
    editor.epochMs = wallClock_;
    editor.tracks = {&tracks_, &outsideData_, nullptr, parts_.bundles.delivery, parts_.haptic};
    editor_ = std::make_unique<RouteEditorFeature>(state_, roles_, std::move(editor));
    // Tells the click handling whether the route editor is active and takes the clicks itself.
    // editor_ is tested again because the destructor resets it while clicks_ still exists.
    clicks_.setClicksTaken([this] { return editor_ && editor_->unit().isActive(); });
  }
}

// The units that use the player go first and the player last. The plain members, such as state_
// and roles_, are destroyed only after this body, so they still exist during these resets.
Controller::~Controller() {
  editor_.reset();
  offline_.reset();
  recording_.reset();  // these still hold the player
  videoExport_.reset();
  playback_.dropPlayer();
}

// The pointers lead to units this controller owns, so the screen must not use them after the
// controller is gone. Optional units that were not created are passed as null.
ScreenEvents Controller::events() {
  ScreenEvents events;
  events.playback = &playback_;
  events.window = &windowLayout_;
  events.windowState = &windowState_;
  events.track = &tracks_;
  events.settings = &settings_;
  events.display = &display_;
  if (bundles_.available()) events.bundles = &bundles_;
  events.videoExport = videoExport_.get();
  events.recording = recording_.get();
  events.markers = &markers_;
  events.flags = &flags_;
  events.popups = &clicks_;
  events.photos = photos_.get();
  if (outsideData_.available()) events.outsideData = &outsideData_;
  events.library = library_.get();
  events.update = updates_.get();
  events.offline = offline_.get();
  if (editor_) {
    events.editor = &editor_->unit();
    events.placeSearch = &editor_->placeSearch();
  }
  return events;
}

// A second call does nothing, so the callbacks are not registered twice and the map is not created
// twice.
void Controller::start(const StartOptions& options) {
  if (started_) return;
  started_ = true;

  // The wiring reports the window's own events, and puts the offline tile lookup in front of
  // the map's requests before the map exists.

  const std::string systemLanguage = i18n::detectLanguage(options.systemLanguage);
  // The defaults go in first because the stored preferences are read against them below. The
  // detected language serves until the stored locale replaces it, before the screen is built.
  preferences_.restore(defaultPreferences(defaultDeparture(options.now), systemLanguage));
  i18n::setCurrentLanguage(systemLanguage);

  state_.profile = &parts_.createProfile();
  state_.profile->onScrub([this](double fraction) {
    state_.userMoved = true;
    playback_.onScrub(fraction);
  });
  state_.profile->onPoiClick([this](const ProfileMarker& marker) -> std::optional<PopupCard> {
    return clicks_.profileCard(marker);
  });
  state_.profile->onPopupLink([this](const std::string& target) { clicks_.onMapPopupLink(target); });

  migrateLibertyDefault(*parts_.store);
  Preferences stored = readPreferences(*parts_.store, *state_.settings);
  // Each start begins at the beginning of the track, whatever progress was stored.
  stored.progress = 0;
  preferences_.restore(std::move(stored));
  i18n::setCurrentLanguage(state_.settings->locale);

  InitialDisplayValues initial;
  initial.locale = state_.settings->locale;
  initial.showWaypoints = state_.settings->showWaypoints;
  initial.showKmMarkers = state_.settings->showKmMarkers;
  initial.showSurface = state_.settings->showSurface;
  initial.showPhotos = state_.settings->showPhotos;
  initial.visiblePoiKinds = state_.settings->visiblePoiKinds;
  initial.departure = state_.settings->departure;
  setUpScreen(initial);
  if (offline_) offline_->refreshStatus();

  if (outsideData_.available()) {
    parts_.outsideData.pois->loadDiskCache();
    parts_.outsideData.surfaces->loadDiskCache();
  }

  parts_.map->createMap(state_.settings->style, state_.settings->locale);
  // Set only after createMap() returns. The map watchers below and the first track both come after
  // this, since tracks are loaded onto an existing map.
  state_.mapCreated = true;
  if (updates_) updates_->start(options.interfaceRebuilt);
  windowLayout_.apply();
  scene_.watchMap();
  clicks_.watchMap();
  outsideData_.watchMap();
  if (editor_) parts_.map->onMoveEnd([this] { editor_->onMoveEnd(); });

  if (!options.recordingSupported)
    roles_.recording->setRecordingUnsupported(translate("error.recording_unsupported"));
  else if (recording_)
    recording_->checkSupport();
  roles_.playback->setFileLoaded(false);
  roles_.settings->setDurationHint(translate("time.load_gpx_hint"));
  // A notice, not the error toast: the first track's load clears the toast, and every store's own.
  for (const std::string& path : parts_.setAsideFiles)
    roles_.notice->showLastingNotice(translate("error.store_set_aside", {{"path", path}}));

  loadFirstTrack(options);
}

void Controller::setUpScreen(const InitialDisplayValues& initial) {
  Screen& screen = parts_.buildScreen(events(), initial);
  // From here on the views can be used. The units hold references to these roles, so this one call
  // reaches them all.
  roles_.bind(screen);
  const Preferences& settings = *state_.settings;
  SettingsView& settingsView = *roles_.settings;
  settingsView.setStyle(settings.style);
  settingsView.setExaggeration(settings.exaggeration);
  settingsView.setPitch(settings.pitch);
  settingsView.setFollow(settings.follow);
  settingsView.setSpeed(settings.speedKmh);
  roles_.display->setShowElevation(settings.showElevation);
  roles_.display->setShowGradient(settings.showGradient);

  outsideData_.setTripInfo(roles_.tripInfo.get());
  outsideData_.renderTripInfo();
  // The profile was created before the screen, so it is put in its place only now, and then shown
  // or hidden by the stored setting.
  if (parts_.placeProfile) parts_.placeProfile(*state_.profile);
  state_.profile->setVisible(settings.showElevation);
}

// Without this check, a second launch with no arguments would fall through to restoring the last
// track and replace the one now open.
void Controller::openHandedOver(const StartOptions& options) {
  if (options.startAddress || options.startFile) loadFirstTrack(options);
}

// A share link first, then a file given at start, else the track of the last run.
void Controller::loadFirstTrack(const StartOptions& options) {
  // loadShareLink() returning true ends the search, so a file given along with the link is
  // ignored. When it returns false, the file is tried next.
  if (options.startAddress && tracks_.loadShareLink(*options.startAddress, [this] {
        if (parts_.clearShareLink) parts_.clearShareLink();
      })) {
    return;
  }
  if (options.startFile) {
    // Where bundles are not available, a ".csb" file takes the same path as a track file.
    if (bundles_.available() && isBundleFile(*options.startFile)) {
      bundles_.onBundle(*options.startFile);
    } else {
      tracks_.onFile(*options.startFile);
    }
    return;
  }
  tracks_.restoreLastTrack();
}

}  // namespace crestova::app
