/*
 * Plays the user against a RouteEditorUnit wired to fake ports and checks what reaches the screen,
 * map, tracks and draft store. Entering without a loaded track starts planning at once; with one,
 * a picker has to be answered first. Clicks add waypoints, and the router holds the requests for
 * the legs between them until a test answers, so the states in between can be checked. Counted ids
 * name the clicked waypoints w1, w2 and so on.
 */
#include "app/route_editor_unit.h"

#include <gtest/gtest.h>

#include "app/route_editor_fakes.h"
#include "core/editor/editor_test_support.h"
#include "editor/editor_draft.h"
#include "i18n/translate.h"

namespace crestova::app {
namespace {

using crestova::testing::FakeRouter;

using namespace editor_fakes;

class RouteEditorUnitTest : public ::testing::Test {
 protected:
  void SetUp() override { i18n::setCurrentLanguage("en"); }
  void routeAll() {
    while (auto* call = router.openCall()) router.answerRouted(call);
  }

  FakeScreen screen;
  FakeMap map;
  FakeTracks tracks;
  FakeRouter router;
  crestova::testing::MemoryStore store;
  FakeDelay delay;
  // Must stay below the fakes: it keeps pointers to them and still calls the map while being
  // destroyed.
  RouteEditorUnit unit{{&screen, &map, &tracks, &router, &store, &delay, crestova::testing::countingIds()}};
};

TEST_F(RouteEditorUnitTest, TheMapsGesturesReachTheUnitWhileItLives) {
  FakeMap other;
  {
    RouteEditorUnit second{{&screen, &other, &tracks, &router, &store, &delay, crestova::testing::countingIds()}};
    EXPECT_EQ(other.input, &second);
    second.onEditorEnter();
    other.input->onMapClick(6.8, 45.8, "touch");
    EXPECT_EQ(second.session().state().waypoints.size(), 1u);
  }
  EXPECT_EQ(other.input, nullptr);
}

TEST_F(RouteEditorUnitTest, WithoutATrackClicksPlanAndSaveLoadsTheRoute) {
  unit.onEditorEnter();
  EXPECT_FALSE(screen.picker);
  EXPECT_TRUE(screen.active);
  EXPECT_FALSE(screen.dropOverlay);
  EXPECT_EQ(map.layers, 6u);
  EXPECT_EQ(screen.views.back().distance, "0.0 km");
  for (double lng : {6.80, 6.81, 6.82}) unit.onMapClick(lng, 45.85, "mouse");
  EXPECT_EQ(tracks.haptics, (std::vector<std::string>{"light", "light", "light"}));
  EXPECT_EQ(map.waypoints["features"].size(), 3u);
  // Three waypoints make two legs, both still unanswered.
  EXPECT_EQ(screen.views.back().status, "Routing 2 segment(s)…");
  unit.onEditorSave();  // refused while routing
  EXPECT_TRUE(unit.isActive());
  routeAll();
  EXPECT_TRUE(screen.views.back().saveEnabled);
  EXPECT_EQ(tracks.profilePoints, 5u);
  unit.onEditorWaypointSave("w2", " Col ", "");
  unit.onEditorSave();
  EXPECT_FALSE(unit.isActive());
  EXPECT_FALSE(screen.active);
  EXPECT_EQ(map.layers, 0u);
  EXPECT_EQ(tracks.savedPoints, 5u);
  EXPECT_EQ(tracks.savedName, "Planned route w1.gpx");
  // Of the three waypoints only w2 was given a name, so it alone is saved with the track, with the
  // spaces around the name trimmed.
  ASSERT_EQ(tracks.savedWaypoints.size(), 1u);
  EXPECT_EQ(tracks.savedWaypoints[0].name, "Col");
  EXPECT_NE(tracks.savedGpx.find("<name>Col</name>"), std::string::npos);
  // The draft survives saving.
  ASSERT_TRUE(loadEditorDraft(store));
  EXPECT_EQ(loadEditorDraft(store)->waypoints.size(), 3u);
}

TEST_F(RouteEditorUnitTest, ContinueTurnsTheLoadedTrackIntoWaypointsRoutedFourAtATime) {
  std::vector<Position> track;
  // Longitude grows evenly while latitude jumps between 45.8 and 45.82 every 300 points (i = 299
  // gives 45.8, i = 300 gives 45.82), so the track has corners and cannot be reduced to its two
  // ends.
  for (int i = 0; i < 10000; ++i) track.push_back({6.5 + i * 4e-5, 45.8 + 0.02 * ((i / 300) % 2), {}});
  tracks.loaded = track;
  unit.onEditorEnter();
  ASSERT_TRUE(screen.picker);
  EXPECT_FALSE(unit.isActive());
  screen.picker->onContinue();
  ASSERT_TRUE(unit.isActive());
  const auto& state = unit.session().state();
  EXPECT_LE(state.waypoints.size(), 40u);
  EXPECT_GT(state.waypoints.size(), 2u);
  EXPECT_EQ(router.openCount(), 4u);
  EXPECT_EQ(router.openCall()->profile, "hiking-mountain");
}

TEST_F(RouteEditorUnitTest, ContinueOpensTheDraftAndFreshDiscardsTrackAndDraft) {
  EditorState draft;
  auto ids = crestova::testing::countingIds();
  draft = appendWaypoint(draft, 6.8, 45.8, std::nullopt, ids).state;
  draft = appendWaypoint(draft, 6.9, 45.8, std::nullopt, ids).state;
  saveEditorDraft(store, draft);
  // The track lies well away from the draft, so the waypoints and the framed box show which of the
  // two was opened.
  tracks.loaded = std::vector<Position>{{6, 45, {}}, {6.1, 45, {}}};
  unit.onEditorEnter();
  screen.picker->onContinue();
  EXPECT_EQ(unit.session().state().waypoints, draft.waypoints);
  // The camera goes to the draft, away from the loaded track.
  EXPECT_EQ(map.framed, (Bounds{6.8, 45.8, 6.9, 45.8}));
  EXPECT_EQ(map.easedFlat, 0);
  unit.onEditorCancel();
  EXPECT_FALSE(loadEditorDraft(store));
  EXPECT_EQ(tracks.restores, 1);

  // Cancelling deleted the draft, so it is stored again for the second entry.
  saveEditorDraft(store, draft);
  unit.onEditorEnter();
  // Drops the box left by the first entry, which would otherwise hide whether onFresh frames
  // anything.
  map.framed.reset();
  screen.picker->onFresh();
  EXPECT_FALSE(map.framed) << "an empty plan framed";
  EXPECT_EQ(map.easedFlat, 1);
  EXPECT_FALSE(tracks.loaded);
  EXPECT_TRUE(unit.session().state().waypoints.empty());
  // Unlike after a cancel, a draft is still stored here, but an empty one.
  EXPECT_TRUE(loadEditorDraft(store)->waypoints.empty());
}

TEST_F(RouteEditorUnitTest, RoutingFailureShowsTheStatusForAWhile) {
  unit.onEditorEnter();
  unit.onMapClick(6.8, 45.8, "pen");
  unit.onMapClick(6.9, 45.8, "pen");
  router.answer(router.openCall()->id, RoutingError{RoutingErrorType::Network, "down"});
  EXPECT_EQ(screen.status, "Could not reach the routing service");
  ASSERT_TRUE(delay.pending);
  delay.pending();
  EXPECT_EQ(screen.status, "");
  // Only the message has gone; the leg is still unrouted, so saving stays refused.
  EXPECT_FALSE(screen.views.back().saveEnabled);
  EXPECT_EQ(tracks.haptics.back(), "medium");
}

TEST_F(RouteEditorUnitTest, WaypointModalOffersTheLoopOnlyOnTheFirst) {
  unit.onEditorEnter();
  for (double lng : {6.80, 6.81, 6.82}) unit.onMapClick(lng, 45.85, "mouse");
  unit.onWaypointClick("w1");
  EXPECT_EQ(screen.modal, "w1||loop");
  unit.onWaypointClick("w3");
  EXPECT_EQ(screen.modal, "w3||no loop");
  unit.onEditorCloseLoop();
  // Closing the loop adds a fourth waypoint to the three clicked.
  EXPECT_EQ(unit.session().state().waypoints.size(), 4u);
  EXPECT_EQ(tracks.haptics.back(), "success");
  unit.onEditorSearchSelect(6.7, 45.9);
  // In the order the fake records them: longitude, latitude, zoom, then milliseconds.
  EXPECT_EQ(map.flown, (std::vector<double>{6.7, 45.9, 12, 900}));
}

}  // namespace
}  // namespace crestova::app
