#pragma once
// Playback: the player's commands from the toolbar and the profile, the progress it reports back to
// the screen, and the duration that follows the speed.

#include "app/preferences_keeper.h"
#include "app/screen_events.h"
#include "app/screen_roles.h"
#include "app/session_state.h"

namespace crestova::app {

class PlaybackCommands : public PlaybackEvents {
 public:
  PlaybackCommands(SessionState& state, PreferencesKeeper& preferences,
                   const ScreenRole<PlaybackView>& playbackView,
                   const ScreenRole<SettingsView>& settingsView);
  ~PlaybackCommands() override;

  void onPlayToggle() override;
  void onReset() override;
  void onScrub(double fraction) override;
  void onFit() override;

  // Follows the new player's progress on the screen, the profile and in the store.
  void attachPlayer();
  void dropPlayer();
  void recomputeDuration();

 private:
  SessionState& state_;
  PreferencesKeeper& preferences_;
  const ScreenRole<PlaybackView>& playbackView_;
  const ScreenRole<SettingsView>& settingsView_;
  TrackPlayer::Unsubscribe unsubscribeProgress_;
  bool lastPlayingSeen_ = false;  // by the progress subscription (the player copies its listeners)
};

}  // namespace crestova::app
