#pragma once
// The current track: opening a file, loading a track from any source, clearing it, keeping it in the
// store for the next start and restoring it from there.

#include <functional>
#include <memory>
#include <string>

#include "app/loaded_track.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/track_loader.h"
#include "storage/key_value_store.h"
#include "track/track.h"

namespace crestova {
struct PlayerStart;
class TrackPlayer;
}  // namespace crestova

namespace crestova::app {

struct SessionState;
class PlaybackCommands;
class PreferencesKeeper;
class ProfileMarkers;
class SceneKeeper;
class WindowLayout;

// A new player for a track, created paused with the given start.
using PlayerFactory =
    std::function<std::unique_ptr<TrackPlayer>(std::shared_ptr<const Track> track, const PlayerStart& start)>;

struct TrackSessionParts {
  KeyValueStore* store = nullptr;
  PlayerFactory makePlayer;
  // Messages of failed file loads, for the terminal.
  std::function<void(const std::string& message)> reportError;
  // After a track became current, and after the track was cleared.
  std::function<void()> trackLoaded;
  std::function<void()> trackCleared;
  // Where tracks are read and prepared; none: on the event thread.
  BackgroundWork* work = nullptr;
};

class TrackSession : public TrackEvents {
 public:
  struct Views {
    const ScreenRole<TrackView>& track;
    const ScreenRole<PlaybackView>& playback;
    const ScreenRole<SettingsView>& settings;
    const ScreenRole<NoticeView>& notice;
  };
  TrackSession(SessionState& state, Views views, TrackSessionParts parts, PreferencesKeeper& preferences,
               PlaybackCommands& playback, SceneKeeper& scene, ProfileMarkers& profileMarkers,
               WindowLayout& windowLayout);

  void onFile(const std::filesystem::path& file) override;

  void loadTrack(Track track, std::string text, std::string name, bool persist,
                 std::vector<Waypoint> waypoints = {}, double initialProgress = 0);
  // The same with a track prepared off the event thread; its waypoints become the current ones.
  void loadPrepared(PreparedTrack prepared, std::string name, bool persist, double initialProgress = 0);
  void clearTrack();
  void restoreLastTrack();
  // Starts loading the track a share link carries; false when the address holds none. `loaded`
  // runs once it is current; a track that does not read gives the last track instead.
  bool loadShareLink(const std::string& address, std::function<void()> loaded = nullptr);
  void showNoTrackForm();

  // Loads run one at a time; a new one abandons the one under way.
  TrackLoader& loader() { return loader_; }
  bool loading() const { return loader_.busy(); }

 private:
  // The one writer of the current track.
  LoadedTrack& current();
  void failFileLoad(const std::string& error);
  void showLoading(const std::string& name);

  SessionState& state_;
  const ScreenRole<TrackView>& trackView_;
  const ScreenRole<PlaybackView>& playbackView_;
  const ScreenRole<SettingsView>& settingsView_;
  const ScreenRole<NoticeView>& noticeView_;
  TrackSessionParts parts_;
  PreferencesKeeper& preferences_;
  PlaybackCommands& playback_;
  SceneKeeper& scene_;
  ProfileMarkers& profileMarkers_;
  WindowLayout& windowLayout_;
  TrackLoader loader_;
};

}  // namespace crestova::app
