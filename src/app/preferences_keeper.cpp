/*
 * Owns the writes to the shared settings and passes them on to the store and the listeners. An
 * edit is applied in place, saved and then announced with the settings as they were before.
 * Playback progress is not kept in the settings but read from the player at each save, so the
 * stored copy matches the moment of saving.
 */
#include "app/preferences_keeper.h"

#include <algorithm>

#include "app/screen.h"
#include "app/session_state.h"
#include "i18n/translate.h"
#include "prefs/preferences_store.h"

namespace crestova::app {

using i18n::translate;

namespace {
constexpr double kThrottleMs = 1000;
}

PreferencesKeeper::PreferencesKeeper(SessionState& state, KeyValueStore& store, const MonotonicClock& clock,
                                     const ScreenRole<NoticeView>* notice)
    // The throttle counts from the start of the run.
    : state_(state), noticeView_(notice), store_(store), clock_(clock), lastThrottledSaveMs_(clock.nowMs()) {}

Preferences PreferencesKeeper::current() const {
  Preferences prefs = *state_.settings;
  prefs.progress = state_.player ? state_.player->state().progress : 0;
  return prefs;
}

void PreferencesKeeper::save() {
  const bool saved = savePreferences(store_, current());
  // Told once, not at every save of a playback; every later save is the retry.
  if (!saved && !refusalTold_ && noticeView_ && *noticeView_)
    (*noticeView_)->showError(translate("error.settings_not_saved"));
  // A successful save rearms the notice: with results refused, refused, saved, refused, the first
  // and the last refusal are told.
  refusalTold_ = !saved;
}

void PreferencesKeeper::saveThrottled() {
  const double now = clock_.nowMs();
  // Exactly 1000 ms is still too early: after a save at 5000, a call at 6000 returns and one at
  // 6001 saves.
  if (now - lastThrottledSaveMs_ <= kThrottleMs) return;
  lastThrottledSaveMs_ = now;
  save();
}

void PreferencesKeeper::restore(Preferences settings) { state_.settings.value_ = std::move(settings); }

void PreferencesKeeper::change(const std::function<void(Preferences&)>& edit) {
  // Copied before the edit so that listeners can compare it with the new settings in the shared
  // state. A listener must not add another one here, as growing the vector would invalidate the
  // loop.
  const Preferences before = state_.settings.value_;
  edit(state_.settings.value_);
  save();
  for (const Listener& listener : listeners_) listener(before);
}

void PreferencesKeeper::setPoiKindVisible(const std::string& kind, bool on) {
  change([&](Preferences& settings) {
    auto& kinds = settings.visiblePoiKinds;
    const auto it = std::find(kinds.begin(), kinds.end(), kind);
    // A kind already shown is not added twice. One switched off and on again moves to the end.
    if (on && it == kinds.end()) kinds.push_back(kind);
    if (!on && it != kinds.end()) kinds.erase(it);
  });
}

}  // namespace crestova::app
