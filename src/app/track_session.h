#pragma once
// The current track: opening a file, loading a track from any source, clearing it, keeping it in the
// store for the next start and restoring it from there.

#include <functional>
#include <memory>
#include <string>

#include "app/screen_events.h"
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
};

class TrackSession : public TrackEvents {
 public:
  TrackSession(SessionState& state, TrackSessionParts parts, PreferencesKeeper& preferences,
               PlaybackCommands& playback, SceneKeeper& scene, ProfileMarkers& profileMarkers,
               WindowLayout& windowLayout);

  void onFile(const std::filesystem::path& file) override;

  void loadTrack(Track track, std::string text, std::string name, bool persist, double initialProgress = 0);
  void clearTrack();
  void restoreLastTrack();
  // Loads the track a share link carries; false when the address holds none that reads.
  bool loadShareLink(const std::string& address);
  void showNoTrackForm();

 private:
  void failFileLoad(const std::string& error);

  SessionState& state_;
  TrackSessionParts parts_;
  PreferencesKeeper& preferences_;
  PlaybackCommands& playback_;
  SceneKeeper& scene_;
  ProfileMarkers& profileMarkers_;
  WindowLayout& windowLayout_;
};

}  // namespace crestova::app
