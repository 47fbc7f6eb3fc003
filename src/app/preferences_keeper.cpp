#include "app/preferences_keeper.h"

#include <algorithm>

#include "prefs/preferences_store.h"

namespace crestova::app {

namespace {
constexpr double kThrottleMs = 1000;
}

PreferencesKeeper::PreferencesKeeper(SessionState& state, KeyValueStore& store, const MonotonicClock& clock)
    // The throttle counts from the start of the run.
    : state_(state), store_(store), clock_(clock), lastThrottledSaveMs_(clock.nowMs()) {}

Preferences PreferencesKeeper::current() const {
  Preferences prefs = *state_.settings;
  prefs.progress = state_.player ? state_.player->state().progress : 0;
  return prefs;
}

void PreferencesKeeper::save() { savePreferences(store_, current()); }

void PreferencesKeeper::saveThrottled() {
  const double now = clock_.nowMs();
  if (now - lastThrottledSaveMs_ <= kThrottleMs) return;
  lastThrottledSaveMs_ = now;
  save();
}

void PreferencesKeeper::restore(Preferences settings) { state_.settings.value_ = std::move(settings); }

void PreferencesKeeper::change(const std::function<void(Preferences&)>& edit) {
  const Preferences before = state_.settings.value_;
  edit(state_.settings.value_);
  save();
  for (const Listener& listener : listeners_) listener(before);
}

void PreferencesKeeper::setPoiKindVisible(const std::string& kind, bool on) {
  change([&](Preferences& settings) {
    auto& kinds = settings.visiblePoiKinds;
    const auto it = std::find(kinds.begin(), kinds.end(), kind);
    if (on && it == kinds.end()) kinds.push_back(kind);
    if (!on && it != kinds.end()) kinds.erase(it);
  });
}

}  // namespace crestova::app
