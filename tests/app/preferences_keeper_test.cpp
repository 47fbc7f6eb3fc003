/*
 * Drives a PreferencesKeeper over an in-memory store and a fake clock to pin down when settings
 * are saved and announced. A change reaches the session state and the store before the listeners
 * run, while a restore sets the state alone. The tests compare both sides, state.settings and a
 * fresh read of the store.
 */
#include "app/preferences_keeper.h"

#include <gtest/gtest.h>

#include "app/controller_fakes.h"
#include "core/prefs/memory_key_value_store.h"
#include "prefs/preferences_store.h"

namespace crestova::app {
namespace {

using crestova::testing_support::MemoryKeyValueStore;

class PreferencesKeeperTest : public ::testing::Test {
 protected:
  Preferences stored() { return readPreferences(store, Preferences{}); }

  SessionState state;
  MemoryKeyValueStore store;
  testing::FakeClock clock;
  // Declared last because it is built from the three members above, and so it is also destroyed
  // before them.
  PreferencesKeeper keeper{state, store, clock};
};

TEST_F(PreferencesKeeperTest, AChangeIsSavedThenAnnouncedWithTheSettingsBefore) {
  std::vector<std::string> heard;
  keeper.onChange([&](const Preferences& before) {
    heard.push_back("first " + before.style + ">" + state.settings->style + " stored " + stored().style);
  });
  keeper.onChange([&](const Preferences& before) { heard.push_back("second " + before.style); });
  keeper.change([](Preferences& settings) { settings.style = "dark"; });
  EXPECT_EQ(heard, (std::vector<std::string>{"first liberty>dark stored dark", "second liberty"}));
  EXPECT_EQ(keeper.current().style, "dark");
}

TEST_F(PreferencesKeeperTest, ARestoredRunIsNeitherSavedNorAnnounced) {
  int heard = 0;
  keeper.onChange([&](const Preferences&) { ++heard; });
  Preferences run;
  run.pitch = 60;
  keeper.restore(run);
  EXPECT_EQ(state.settings->pitch, 60);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(store.writes, 0);
}

TEST_F(PreferencesKeeperTest, ShownKindsKeepTheOrderTheyWereSwitchedOnIn) {
  struct Step {
    const char* kind;
    bool on;
    std::vector<std::string> after;
  };
  keeper.restore(Preferences{});
  // Switching peak on twice keeps its place, but off and on again moves it behind hut.
  const Step steps[] = {{"peak", true, {"peak"}},        {"hut", true, {"peak", "hut"}},
                        {"peak", true, {"peak", "hut"}}, {"peak", false, {"hut"}},
                        {"spring", false, {"hut"}},      {"peak", true, {"hut", "peak"}}};
  int heard = 0;
  keeper.onChange([&](const Preferences&) { ++heard; });
  for (const Step& step : steps) {
    keeper.setPoiKindVisible(step.kind, step.on);
    EXPECT_EQ(state.settings->visiblePoiKinds, step.after) << step.kind << " " << step.on;
    EXPECT_EQ(stored().visiblePoiKinds, step.after);
  }
  // Steps three and five change nothing, yet they are announced too: one call per step.
  EXPECT_EQ(heard, 6);
}

}  // namespace
}  // namespace crestova::app
