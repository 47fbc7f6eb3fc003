/*
 * Checks when the map view is searched for points of interest during planning, and what remains
 * shown when a search fails. The end of a map move starts a timer, and when that fires the view is
 * compared with the last one explored before an explorer is asked. Timer, explorer and HTTP client
 * are fakes the test steps by hand, so no real time passes.
 */
#include "app/poi_exploration.h"

#include <gtest/gtest.h>

#include "app/route_editor_links.h"
#include "core/prefs/memory_key_value_store.h"
#include "core/services/fake_http_client.h"

namespace crestova::app {
namespace {

TEST(WorthExploring, ZoomAndDistanceRules) {
  // Only centre and zoom vary between the cases; the last four fields stay 0 throughout.
  const MapView at12{6.8, 45.9, 12, 0, 0, 0, 0};
  struct Case {
    const char* name;
    // Empty means nothing has been explored yet, which is enough to explore, provided the zoom is
    // not too low.
    std::optional<MapView> last;
    MapView view;
    bool expected;
  };
  // At zoom 12 the centre must move more than 0.02 * 4 = 0.08 degrees.
  const Case cases[] = {
      {"below zoom 9", std::nullopt, {6.8, 45.9, 8.9, 0, 0, 0, 0}, false},
      {"first view", std::nullopt, at12, true},
      {"moved 0.05", at12, {6.85, 45.9, 12, 0, 0, 0, 0}, false},
      {"moved 0.1", at12, {6.9, 45.9, 12, 0, 0, 0, 0}, true},
      {"zoomed by 1", at12, {6.8, 45.9, 13, 0, 0, 0, 0}, true},
      {"zoomed by 0.5", at12, {6.8, 45.9, 12.5, 0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(worthExploring(c.last, c.view), c.expected) << c.name;
}

// Holds the latest call until the test runs it. Running it does not clear it, so an empty pending
// means that stop() was called or that nothing was ever started.
struct ManualTimer : DelayedCall {
  void start(int ms, std::function<void()> call) override {
    delayMs = ms;
    pending = std::move(call);
  }
  void stop() override { pending = nullptr; }
  std::function<void()> pending;
  int delayMs = 0;
};

// Reports success before explore() returns, so the effect on the shown counter can be checked
// right after the timer call.
struct CountingExplorer : PoiExplorer {
  void explore(const MapView&, const std::vector<std::string>& kinds, std::function<void(bool)> done) override {
    ++calls;
    lastKinds = kinds;
    done(true);
  }
  int calls = 0;
  std::vector<std::string> lastKinds;
};

TEST(PoiExploration, OnlyWhileEditingAndOncePerView) {
  ManualTimer timer;
  CountingExplorer explorer;
  // Captured by reference below, so changing it later acts on the exploration already built.
  bool active = false;
  int shown = 0;
  MapView view{6.8, 45.9, 12, 6.7, 45.8, 6.9, 46.0};
  PoiExploration exploration({&explorer, &timer, [&] { return active; }, [&] { return std::optional(view); },
                              [] { return std::vector<std::string>{"hut"}; }, [&] { ++shown; }});
  exploration.onMoveEnd();
  // Outside editing not even the timer is started.
  EXPECT_FALSE(timer.pending);
  active = true;
  exploration.onMoveEnd();
  EXPECT_EQ(timer.delayMs, 800);
  timer.pending();
  EXPECT_EQ(explorer.calls, 1);
  EXPECT_EQ(shown, 1);
  exploration.onMoveEnd();
  timer.pending();
  EXPECT_EQ(explorer.calls, 1);  // the same view
  // Stops the timer and forgets the last view, so the unchanged view counts as a first one again.
  exploration.reset();
  EXPECT_FALSE(timer.pending);
  exploration.onMoveEnd();
  timer.pending();
  EXPECT_EQ(explorer.calls, 2);  // forgotten on leaving
}

TEST(PoiExploration, TheExplorerOfThisBuildAnswersNothing) {
  ManualTimer timer;
  NoPoiExplorer explorer;
  int shown = 0;
  PoiExploration exploration({&explorer, &timer, [] { return true; },
                              [] { return std::optional(MapView{6.8, 45.9, 12, 0, 0, 0, 0}); },
                              [] { return std::vector<std::string>{"hut"}; }, [&] { ++shown; }});
  exploration.onMoveEnd();
  timer.pending();
  // Editing is on and a first view at zoom 12 is worth exploring, so the 0 comes from the
  // explorer's answer.
  EXPECT_EQ(shown, 0);
}

// While planning, the POIs of the view replace those shown only when Overpass answered: a failed
// lookup leaves the huts already on the map.
TEST(LookupPoiExplorer, AFailedLookupKeepsThePoisShown) {
  testing_support::FakeHttpClient http;
  testing_support::MemoryKeyValueStore store;
  bool down = false;
  http.answer = [&](const HttpRequest&) {
    return down ? testing_support::FakeHttpClient::refused()
                : testing_support::FakeHttpClient::ok(
                      R"({"elements":[{"type":"node","id":1,"lat":45.85,"lon":6.85,)"
                      R"("tags":{"tourism":"alpine_hut","name":"Hut"}}]})");
  };
  PoiLookup lookup(OutsideDataParts{
      &http, &store, {"http://a/i", "http://b/i", "http://c/i"}, [] { return 0.0; }, [] { return 0u; }});
  LookupPoiExplorer explorer(lookup);
  std::vector<bool> answers;
  explorer.explore({6.85, 45.85, 12, 6.8, 45.8, 6.9, 45.9}, {"hut"}, [&](bool ok) { answers.push_back(ok); });
  http.runPending();
  ASSERT_EQ(explorer.found().size(), 1u);
  EXPECT_EQ(explorer.found()[0].name, "Hut");

  // From here each request is refused, so the lookup fails whichever of its three addresses it
  // tries.
  down = true;
  // Half a degree east of the first view and not overlapping it, so the earlier answer does not
  // cover this area.
  explorer.explore({7.35, 45.85, 12, 7.3, 45.8, 7.4, 45.9}, {"hut"}, [&](bool ok) { answers.push_back(ok); });
  http.runPending();
  // The callback runs once per search, also on failure, where it reports false.
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  ASSERT_EQ(explorer.found().size(), 1u) << "a failed lookup removed the huts shown";
  EXPECT_EQ(explorer.found()[0].name, "Hut");
}

}  // namespace
}  // namespace crestova::app
