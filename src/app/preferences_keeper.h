#pragma once
// Keeps the settings in the store: on every change, and while playing at most once per second of
// the monotonic clock.

#include <functional>
#include <string>

#include "app/session_state.h"
#include "core/player/monotonic_clock.h"
#include "storage/key_value_store.h"

namespace crestova::app {

class PreferencesKeeper {
 public:
  PreferencesKeeper(SessionState& state, KeyValueStore& store, const MonotonicClock& clock);

  // The settings as they would be saved; `progress` is the player's.
  Preferences current() const;
  void save();
  // Other saves do not count towards the throttle.
  void saveThrottled();

  // Edits the settings, then saves them.
  void change(const std::function<void(Preferences&)>& edit);
  // Shown kinds keep the order in which they were switched on.
  void setPoiKindVisible(const std::string& kind, bool on);

 private:
  SessionState& state_;
  KeyValueStore& store_;
  const MonotonicClock& clock_;
  double lastThrottledSaveMs_;
  bool refusalTold_ = false;
};

}  // namespace crestova::app
