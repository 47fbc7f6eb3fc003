#pragma once
// The application controller: owns the current track and every setting, runs the startup, and turns
// the screen's commands into work on the map, the player, the profile and the stores. It reaches all
// of them through interfaces, so it runs against fakes without a window.

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/map_scene.h"
#include "app/profile_view.h"
#include "app/screen.h"
#include "app/screen_callbacks.h"
#include "core/player/monotonic_clock.h"
#include "core/player/track_player.h"
#include "prefs/preferences.h"
#include "storage/key_value_store.h"
#include "track/track.h"
#include "track/track_stats.h"

namespace crestova::app {

// A new player for a track, created paused with the given start.
using PlayerFactory =
    std::function<std::unique_ptr<TrackPlayer>(std::shared_ptr<const Track> track, const PlayerStart& start)>;

// What the controller works with. The store, clock and map outlive the controller; the profile and
// the screen are created during startup by the factories and must outlive it too.
struct ControllerParts {
  KeyValueStore* store = nullptr;
  const MonotonicClock* clock = nullptr;
  MapScene* map = nullptr;
  PlayerFactory makePlayer;
  std::function<ProfileView&()> createProfile;
  std::function<Screen&(ScreenCallbacks callbacks, const InitialDisplayValues& initial)> buildScreen;
  // Puts the profile's bar into the screen.
  std::function<void(ProfileView& profile)> placeProfile;
  // Runs the whole startup again later, with the language of the stored preferences.
  std::function<void()> restartInterface;
  // The share link of the start address has been loaded; forget it.
  std::function<void()> clearShareLink;
  // Messages of failed file loads, for the terminal.
  std::function<void(const std::string& message)> reportError;
};

struct StartOptions {
  std::string systemLanguage = "en";        // as the system names it ("fr-CH", "pt_BR.UTF-8")
  std::time_t now = 0;                      // for the default departure
  std::optional<std::string> startAddress;  // an address whose "#g=" fragment may carry a track
  std::optional<std::filesystem::path> startFile;
  bool recordingSupported = false;
};

class Controller {
 public:
  explicit Controller(ControllerParts parts);
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // The startup sequence; once.
  void start(const StartOptions& options);

  // --- Operations
  void loadTrack(Track track, std::string text, std::string name, bool persist, double initialProgress = 0);
  void clearTrack();
  void applyScene();
  void restoreLastTrack();
  void recomputeDuration();
  void refreshSunMarkers();
  void refreshProfilePois();
  void updateBottomPadding();
  void refreshGradient();

  // --- Preferences
  void savePreferences();
  // At most once per second of the monotonic clock; other saves do not count.
  void savePreferencesThrottled();
  void onWindowHidden() { savePreferences(); }
  void onWindowClosing() { savePreferences(); }

  // --- Commands of the screen
  ScreenCallbacks callbacks();
  void onFile(const std::filesystem::path& file);
  void onPlayToggle();
  void onReset();
  void onScrub(double progress);
  void onSpeed(double kmh);
  void onPitch(double degrees);
  void onExaggeration(double factor);
  void onFollow(const std::string& mode);
  void onStyle(const std::string& style);
  void onFit();
  void onShowElevation(bool on);
  void onShowGradient(bool on);
  void onLocale(const std::string& code);
  void onShowWaypoints(bool on);
  void onShowKmMarkers(bool on);
  void onShowSurface(bool on);
  void onShowPhotos(bool on);
  void onShowPoiKind(const std::string& kind, bool on);
  void onDepartureChange(const std::string& departure);

  // --- State, read-only
  // The settings as they would be saved; `progress` is the player's.
  Preferences preferences() const;
  const std::shared_ptr<const Track>& track() const { return track_; }
  const std::optional<TrackStats>& stats() const { return stats_; }
  const std::optional<std::string>& trackName() const { return trackName_; }
  const std::optional<std::string>& trackText() const { return trackText_; }
  const std::vector<Waypoint>& waypoints() const { return waypoints_; }
  TrackPlayer* player() const { return player_.get(); }
  bool userMoved() const { return userMoved_; }
  bool styleLoaded() const { return styleLoaded_; }
  bool mapCreated() const { return mapCreated_; }

 private:
  void handleStyleLoaded();
  void handleIdle();
  void handleMoveEnd();
  void dropPlayer();
  void showNoTrackForm();
  void failFileLoad(const std::string& message);

  ControllerParts parts_;
  Screen* screen_ = nullptr;
  ProfileView* profile_ = nullptr;

  Preferences settings_;  // `progress` unused: the player holds it
  std::shared_ptr<const Track> track_;
  std::optional<TrackStats> stats_;
  std::optional<std::string> trackName_;
  std::optional<std::string> trackText_;
  std::vector<Waypoint> waypoints_;
  std::unique_ptr<TrackPlayer> player_;
  TrackPlayer::Unsubscribe unsubscribeProgress_;
  bool lastPlayingSeen_ = false;  // by the progress subscription (the player copies its listeners)

  bool started_ = false;
  bool mapCreated_ = false;
  bool styleLoaded_ = false;
  bool userMoved_ = false;
  bool settleOnIdle_ = false;
  bool inMoveEnd_ = false;
  double lastThrottledSaveMs_ = 0;
};

}  // namespace crestova::app
