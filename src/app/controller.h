#pragma once
// The application controller: owns the state every feature shares, runs the startup in its order,
// and composes the units that turn the screen's events into work on the map, the player, the profile
// and the stores. It reaches all of them through interfaces, so it runs against fakes without a window.

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/bundle_commands.h"
#include "app/cinema_mode.h"
#include "app/display_commands.h"
#include "app/flag_commands.h"
#include "app/library_commands.h"
#include "app/map_clicks.h"
#include "app/map_markers.h"
#include "app/offline_commands.h"
#include "app/outside_data_commands.h"
#include "app/photo_commands.h"
#include "app/playback_commands.h"
#include "app/preferences_keeper.h"
#include "app/profile_markers.h"
#include "app/recording_commands.h"
#include "app/route_editor_feature.h"
#include "app/scene_keeper.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/session_state.h"
#include "app/settings_commands.h"
#include "app/track_session.h"
#include "app/update_commands.h"
#include "app/video_export.h"
#include "app/window_layout.h"
#include "app/window_state.h"
#include "core/player/monotonic_clock.h"
#include "services/service_hosts.h"

namespace crestova::app {

// What the controller works with. The store, clock and map outlive the controller; the profile and
// the screen are created during startup by the factories and must outlive it too.
struct ControllerParts {
  KeyValueStore* store = nullptr;
  const MonotonicClock* clock = nullptr;
  MapScene* map = nullptr;
  PlayerFactory makePlayer;
  std::function<ProfileView&()> createProfile;
  std::function<Screen&(const ScreenEvents& events, const InitialDisplayValues& initial)> buildScreen;
  // Puts the profile's bar into the screen.
  std::function<void(ProfileView& profile)> placeProfile;
  // Runs the whole startup again later, with the language of the stored preferences.
  std::function<void()> restartInterface;
  // The share link of the start address has been loaded; forget it.
  std::function<void()> clearShareLink;
  // Damaged store files moved aside at start; the user is told where they are.
  std::vector<std::string> setAsideFiles;
  // Messages of failed file loads, for the terminal.
  std::function<void(const std::string& message)> reportError;
  // Bundles and exports; offered only when all of them are given.
  BundleParts bundles;
  // Frame-exact video export; not offered without frames, encoders and a delivery.
  VideoParts video;
  // Live recording; not offered without it (and without the video delivery).
  LiveRecorder* recorder = nullptr;
  // Cinema mode; not offered without its timer.
  CinemaParts cinema;
  // The photo store and the photo intake; without an intake photos cannot be added.
  PhotoStore* photos = nullptr;
  PhotoIngester* photoIngester = nullptr;
  // Work for later on the event thread (status clearing, a photo card's picture).
  RunLater later;
  // The one wall clock (epoch milliseconds), and a whole number from 0 to 999999 (flag ids); the
  // system's when empty.
  WallClock wallClock;
  RandomNumber random;
  // Points of interest, road surfaces and the forecast (made by makeOutsideDataClients) and the map
  // layers they are drawn in; off while any of them is missing.
  OutsideDataServices outsideData;
  // The route editor's routing and place search.
  HttpClient* http = nullptr;
  ServiceHosts hosts;
  // The hike library; none: the library is not offered.
  HikeLibrary* library = nullptr;
  // The daily update check (desktop host only) and the system browser for its page.
  UpdateCheck* updateCheck = nullptr;
  std::function<void(const std::string& url)> openExternal;
  // Where tracks are read and prepared for the map and the profile; none: on the event thread.
  BackgroundWork* trackLoading = nullptr;
  // Where the profile's sunrise and sunset marks are worked out; none: on the event thread.
  BackgroundWork* profileMarking = nullptr;
  // Offline maps; without an HTTP client they are not offered.
  OfflineParts offline;
  // The route editor's map side; the editor is offered with it, an HTTP client and `later`.
  EditorMapPort* editorMap = nullptr;
  std::function<void(const std::string& intensity)> haptic;
};

struct StartOptions {
  std::string systemLanguage = "en";        // as the system names it ("fr-CH", "pt_BR.UTF-8")
  std::time_t now = 0;                      // for the default departure
  std::optional<std::string> startAddress;  // an address whose "#g=" fragment may carry a track
  std::optional<std::filesystem::path> startFile;
  bool recordingSupported = false;
  bool interfaceRebuilt = false;  // the same run, built again (a new language)
};

class Controller {
 public:
  explicit Controller(ControllerParts parts);
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // The startup sequence; once.
  void start(const StartOptions& options);
  // The file or share link of another launch, opened as one given at start would be.
  void openHandedOver(const StartOptions& options);

  // The handlers of every feature the application offers.
  ScreenEvents events();

  TrackSession& trackSession() { return tracks_; }
  PreferencesKeeper& preferencesKeeper() { return preferences_; }
  // None when not offered. The wiring reports map clicks and fullscreen changes to it.
  CinemaMode* cinemaMode() { return cinema_.get(); }
  OutsideDataCommands& outsideData() { return outsideData_; }
  // None when not offered.
  VideoExport* videoExport() { return videoExport_.get(); }
  OfflineCommands* offline() { return offline_.get(); }
  // None when not offered.
  RouteEditorUnit* routeEditor() { return editor_ ? &editor_->unit() : nullptr; }

  // --- State, read-only
  Preferences preferences() const { return preferences_.current(); }
  const std::shared_ptr<const Track>& track() const { return state_.current->track; }
  const std::optional<TrackStats>& stats() const { return state_.current->stats; }
  const std::optional<std::string>& trackName() const { return state_.current->name; }
  // The current track's text as read, inflated when it is kept compressed.
  std::optional<std::string> trackText() const {
    return state_.current->text ? std::optional<std::string>(state_.current->text->text()) : std::nullopt;
  }
  const std::vector<Waypoint>& waypoints() const { return state_.current->waypoints; }
  const PhotoList<PhotoRecord>& photos() const { return state_.photos; }
  const std::vector<FlagRecord>& flags() const { return state_.flags; }
  const std::vector<PoiRecord>& pois() const { return outsideData_.trackPois(); }
  TrackPlayer* player() const { return state_.player.get(); }
  bool userMoved() const { return state_.userMoved; }
  bool styleLoaded() const { return scene_.styleLoaded(); }
  bool mapCreated() const { return state_.mapCreated; }

 private:
  void setUpScreen(const InitialDisplayValues& initial);
  void loadFirstTrack(const StartOptions& options);

  ControllerParts parts_;
  WallClock wallClock_;
  SessionState state_;
  ScreenRoles roles_;  // bound once the screen is built
  PreferencesKeeper preferences_;
  ProfileMarkers profileMarkers_;
  PlaybackCommands playback_;
  WindowLayout windowLayout_;
  WindowState windowState_;
  SceneKeeper scene_;
  DisplayCommands display_;
  SettingsCommands settings_;
  TrackSession tracks_;
  BundleCommands bundles_;
  std::unique_ptr<VideoExport> videoExport_;
  std::unique_ptr<CinemaMode> cinema_;
  std::unique_ptr<RecordingCommands> recording_;
  MapMarkers markers_;
  FlagCommands flags_;
  MapClicks clicks_;
  std::unique_ptr<PhotoCommands> photos_;
  OutsideDataCommands outsideData_;
  std::unique_ptr<LibraryCommands> library_;
  std::unique_ptr<UpdateCommands> updates_;
  std::unique_ptr<OfflineCommands> offline_;
  std::unique_ptr<RouteEditorFeature> editor_;
  bool started_ = false;
};

}  // namespace crestova::app
