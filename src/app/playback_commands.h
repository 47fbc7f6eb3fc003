#pragma once
// Playback: the player's commands from the toolbar and the profile, the progress it reports back to
// the screen, the duration that follows the speed, and the band at the bottom the camera keeps clear.

#include "app/preferences_keeper.h"
#include "app/screen_events.h"
#include "app/session_state.h"

namespace crestova::app {

class PlaybackCommands : public PlaybackEvents, public WindowEvents {
 public:
  PlaybackCommands(SessionState& state, PreferencesKeeper& preferences);
  ~PlaybackCommands() override;

  void onPlayToggle() override;
  void onReset() override;
  void onScrub(double fraction) override;
  void onFit() override;
  // The band the toolbar and the profile cover depends on the window.
  void onWindowResize(const WindowSize& size) override;

  // Follows the new player's progress on the screen, the profile and in the store.
  void attachPlayer();
  void dropPlayer();
  void recomputeDuration();
  void updateBottomPadding();

 private:
  SessionState& state_;
  PreferencesKeeper& preferences_;
  TrackPlayer::Unsubscribe unsubscribeProgress_;
  bool lastPlayingSeen_ = false;  // by the progress subscription (the player copies its listeners)
};

}  // namespace crestova::app
