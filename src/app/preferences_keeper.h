#pragma once
// Keeps the settings: the one place they change. Every change is saved to the store and announced to
// the units that follow a setting; while playing the progress is saved at most once per second of
// the monotonic clock.

#include <functional>
#include <string>
#include <vector>

#include "app/screen_roles.h"
#include "app/session_state.h"
#include "core/player/monotonic_clock.h"
#include "storage/key_value_store.h"

namespace crestova::app {

class PreferencesKeeper {
 public:
  using Listener = std::function<void(const Preferences& before)>;

  // notice: where a save the store refuses is told; none in tests that do not look.
  PreferencesKeeper(SessionState& state, KeyValueStore& store, const MonotonicClock& clock,
                    const ScreenRole<NoticeView>* notice = nullptr);

  // The settings as they would be saved; `progress` is the player's.
  Preferences current() const;
  void save();
  // Other saves do not count towards the throttle.
  void saveThrottled();

  // The settings of a new run, before anyone follows them; not saved, not announced.
  void restore(Preferences settings);
  // Edits the settings, saves them, then tells every listener, in the order they were added.
  void change(const std::function<void(Preferences&)>& edit);
  // Shown kinds keep the order in which they were switched on.
  void setPoiKindVisible(const std::string& kind, bool on);
  void onChange(Listener listener) { listeners_.push_back(std::move(listener)); }

 private:
  SessionState& state_;
  const ScreenRole<NoticeView>* noticeView_;
  KeyValueStore& store_;
  const MonotonicClock& clock_;
  double lastThrottledSaveMs_;
  std::vector<Listener> listeners_;
  bool refusalTold_ = false;
};

}  // namespace crestova::app
