/*
 * Drives the player held in the shared state and mirrors it on the toolbar, the profile and the
 * saved preferences. Toolbar commands act on the player directly, while its progress reports come
 * back through one subscription. That subscription belongs to one player: it is made after the
 * player is in the state and ended before that player is destroyed. The duration is worked out
 * from the track's length and the speed, so it has to be computed again when either changes.
 */
#include "app/playback_commands.h"

#include "i18n/formats.h"
#include "i18n/translate.h"

namespace crestova::app {

using i18n::translate;

PlaybackCommands::PlaybackCommands(SessionState& state, PreferencesKeeper& preferences,
                                   const ScreenRole<PlaybackView>& playbackView,
                                   const ScreenRole<SettingsView>& settingsView)
    : state_(state), preferences_(preferences), playbackView_(playbackView), settingsView_(settingsView) {}

// The subscription captures this object, so it must end here; the player itself goes with it.
PlaybackCommands::~PlaybackCommands() { dropPlayer(); }

void PlaybackCommands::attachPlayer() {
  // A new player starts from "not playing", so its first report while playing updates the button.
  lastPlayingSeen_ = false;
  // Each report reads the player and the profile from the shared state, so both must exist for as
  // long as the subscription does. The button is touched only when the playing state differs from
  // the last one seen, while the time follows every report: 0.25 of 1200 s shows 300 s.
  unsubscribeProgress_ = state_.player->onProgress([this](double p) {
    PlaybackView& view = *playbackView_;
    view.setProgress(p);
    const bool playing = state_.player->state().playing;
    if (playing != lastPlayingSeen_) {
      lastPlayingSeen_ = playing;
      view.setPlaying(playing);
    }
    const double duration = state_.player->state().durationSeconds;
    view.setTime(p * duration, duration);
    state_.profile->setProgress(p);
    preferences_.saveThrottled();
  });
}

void PlaybackCommands::dropPlayer() {
  if (!state_.player) return;
  state_.player->pause();
  // Unsubscribed before the player is destroyed, because the callback dereferences state_.player.
  if (unsubscribeProgress_) unsubscribeProgress_();
  unsubscribeProgress_ = nullptr;
  state_.player.reset();
}

// Without a player or statistics there is no length to divide by the speed, so the settings show a
// hint to load a track instead.
void PlaybackCommands::recomputeDuration() {
  SettingsView& settings = *settingsView_;
  if (!state_.player || !state_.current->stats) {
    settings.setDurationHint(translate("time.load_gpx_hint"));
    return;
  }
  const double seconds =
      animationDurationSeconds(state_.current->stats->distanceMeters, state_.settings->speedKmh);
  state_.player->setDuration(seconds);
  // The time display would otherwise show the old total until the next progress report.
  playbackView_->setTime(state_.player->state().progress * seconds, seconds);
  settings.setDurationHint(
      translate("time.total_duration", {{"duration", i18n::formatTotalDuration(seconds)}}));
}

void PlaybackCommands::onPlayToggle() {
  TrackPlayer* player = state_.player.get();
  if (!player) return;
  if (player->state().playing) {
    player->pause();
  } else {
    // At the end there is nothing left to play, so playback starts over from the beginning.
    if (player->state().progress >= 1) player->setProgress(0, false);
    state_.userMoved = true;
    player->play();
  }
  // Looks the player up again instead of using the local pointer, which would dangle if a listener
  // dropped the player during the call.
  if (state_.player) playbackView_->setPlaying(state_.player->state().playing);
}

void PlaybackCommands::onReset() {
  if (state_.player) state_.player->reset();
  state_.userMoved = false;
  state_.settleOnIdle = false;
  PlaybackView& view = *playbackView_;
  view.setProgress(0);
  view.setPlaying(false);
  // Statistics can exist before the map does, so both are checked before the view is moved.
  if (state_.mapCreated && state_.current->stats) state_.map->fitToTrack(state_.current->stats->bounds);
}

void PlaybackCommands::onScrub(double fraction) {
  if (!state_.player) return;
  state_.userMoved = true;
  // Paused first, so playback does not go on from the place the user is dragging to.
  if (state_.player->state().playing) state_.player->pause();
  state_.player->setProgress(fraction, false);
  playbackView_->setPlaying(false);
}

void PlaybackCommands::onFit() {
  if (state_.mapCreated && state_.current->stats) state_.map->fitToTrack(state_.current->stats->bounds);
}

}  // namespace crestova::app
