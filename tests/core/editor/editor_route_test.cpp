/*
 * Tests what is derived from a plan: the joined line, its bounds, a track, the conditions for
 * saving and for closing the loop, and the named waypoints, along with the straight leg that can
 * stand in for a routed one. Editing functions return a result whose `state` is the new plan, so
 * each step assigns it back. A new segment starts out loading and without geometry until
 * applyRoute fills it by index.
 */
#include "editor/editor_route.h"

#include <gtest/gtest.h>

#include "editor_test_support.h"
#include "geo/haversine.h"
#include "services/route_result.h"

namespace crestova {
namespace {

using testing::countingIds;

// Gives w1 to w3 along one parallel, with two segments still unrouted.
EditorState threeWaypoints() {
  auto ids = countingIds();
  EditorState s;
  for (double lng : {6.0, 6.01, 6.02}) s = appendWaypoint(s, lng, 45.0, std::nullopt, ids).state;
  return s;
}

TEST(JoinedRoute, DropsRepeatedJointsAndSkipsEmptyGeometries) {
  EditorState s = threeWaypoints();
  s = appendWaypoint(s, 6.03, 45.0, std::nullopt, countingIds()).state;  // segment 2 stays empty
  s = applyRoute(s, 0, {{{6.0, 45, 1}, {6.005, 45, 2}, {6.01, 45, 3}}, 0, 0, 0, 0}, SegmentRouting::Auto).state;
  s = applyRoute(s, 1, {{{6.01, 45, 3}, {6.02, 45, 4}}, 0, 0, 0, 0}, SegmentRouting::Auto).state;
  // Segment 0 ends where segment 1 starts, at 6.01, so 3 + 2 positions make 4.
  const auto line = joinedRoute(s);
  ASSERT_EQ(line.size(), 4u);
  EXPECT_EQ(line[2], (Position{6.01, 45, 3}));
  EXPECT_EQ(line[3], (Position{6.02, 45, 4}));

  // The first non-empty segment keeps its first position even when it is not segment 0.
  EditorState later = threeWaypoints();
  later = applyRoute(later, 1, {{{6.01, 45, 3}, {6.02, 45, 4}}, 0, 0, 0, 0}, SegmentRouting::Auto).state;
  EXPECT_EQ(joinedRoute(later).size(), 2u);
}

TEST(PlanBounds, HoldsTheWaypointsAndTheLegsThatBulgePastThem) {
  EXPECT_FALSE(planBounds(EditorState{}));
  EditorState s = threeWaypoints();
  // The order is west, south, east, north. With no leg routed the waypoints alone give the box,
  // here one without height.
  EXPECT_EQ(planBounds(s), (Bounds{6.0, 45.0, 6.02, 45.0}));
  // The leg runs from 44.99 to 45.02 between waypoints at 45, so only the latitudes widen. The
  // eastern edge still comes from the third waypoint, whose segment has no geometry.
  s = applyRoute(s, 0, {{{6.0, 45, {}}, {6.005, 44.99, {}}, {6.01, 45.02, {}}}, 0, 0, 0, 0},
                 SegmentRouting::Auto)
          .state;
  EXPECT_EQ(planBounds(s), (Bounds{6.0, 44.99, 6.02, 45.02}));
}

TEST(RouteAsTrack, NeedsTwoPositionsAndCarriesTheName) {
  EditorState s = threeWaypoints();
  // Three waypoints are not enough: the positions come from the legs, and none is routed yet.
  EXPECT_FALSE(routeAsTrack(s, "Planned route"));
  s = applyRoute(s, 0, straightSegment({6.0, 45.0, {}}, {6.01, 45.0, {}}), SegmentRouting::Straight).state;
  const auto track = routeAsTrack(s, "Planned route");
  ASSERT_TRUE(track);
  EXPECT_EQ(track->name, "Planned route");
  EXPECT_EQ(track->coordinates.size(), 2u);
}

TEST(CanSave, TwoWaypointsAndNothingLoading) {
  auto ids = countingIds();
  EditorState s = appendWaypoint(EditorState{}, 6, 45, std::nullopt, ids).state;
  EXPECT_FALSE(canSave(s));
  s = appendWaypoint(s, 6.1, 45, std::nullopt, ids).state;
  EXPECT_FALSE(canSave(s));  // the segment is routing
  s = applyRoute(s, 0, straightSegment({6, 45, {}}, {6.1, 45, {}}), SegmentRouting::Straight).state;
  EXPECT_TRUE(canSave(s));
}

TEST(CanCloseLoop, ThreeWaypointsAndEndsApart) {
  auto ids = countingIds();
  const double metre = 1.0 / 111195.08;  // degrees of latitude per metre
  struct Case {
    const char* name;
    int count;
    double lastNorthM;
    bool expected;
  };
  // The cases sit on both sides of 80 m. Two waypoints are refused however far apart they are.
  const Case cases[] = {
      {"two waypoints", 2, 500, false},
      {"ends 79 m apart", 3, 79, false},
      {"ends 81 m apart", 3, 81, true},
      {"far", 4, 5000, true},
  };
  for (const auto& c : cases) {
    EditorState s;
    // Places count - 1 waypoints from 6.01 eastwards; the start then goes in front of them, which
    // is what no "after" id means. Moving the last one to the start's longitude leaves a purely
    // north-south gap of lastNorthM metres, for instance 79 m as about 0.00071 degrees.
    for (int i = 0; i < c.count - 1; ++i) s = appendWaypoint(s, 6.0 + 0.01 * (i + 1), 45, std::nullopt, ids).state;
    s = insertWaypointAfter(s, std::nullopt, 6.0, 45.0, std::nullopt, ids).state;
    s = moveWaypoint(s, s.waypoints.back().id, 6.0, 45.0 + c.lastNorthM * metre, std::nullopt).state;
    EXPECT_EQ(canCloseLoop(s), c.expected) << c.name;
  }
}

TEST(StraightSegment, ClimbFromTheElevationDifferenceAtOneMetrePerSecond) {
  const Position a{6.0, 45.0, 1000.0};
  const Position b{6.0, 45.0 + 1500.0 / 111195.08, 1200.0};
  // Only the difference between the two ends counts, 1200 - 1000 = 200 m, so a straight leg never
  // has both ascent and descent.
  const auto r = straightSegment(a, b);
  EXPECT_NEAR(r.distanceM, 1500.0, 0.01);
  EXPECT_EQ(r.ascentM, 200.0);
  EXPECT_EQ(r.descentM, 0.0);
  EXPECT_EQ(r.durationS, r.distanceM);
  EXPECT_EQ(r.geometry, (std::vector<Position>{a, b}));
  // A missing elevation counts as 0 and stays missing in the geometry.
  const auto down = straightSegment(a, {6.0, 45.01, {}});
  EXPECT_EQ(down.descentM, 1000.0);
  EXPECT_FALSE(down.geometry[1].ele);
}

TEST(NamedWaypoints, OnlyNamedInRouteOrder) {
  EditorState s = threeWaypoints();
  // The last waypoint is named first, so a list in order of naming would start with "Summit". The
  // unnamed w2 is left out.
  s = setWaypointDetails(s, "w3", "Summit", "view").state;
  s = setWaypointDetails(s, "w1", "Start", "").state;
  const auto named = namedWaypoints(s);
  ASSERT_EQ(named.size(), 2u);
  EXPECT_EQ(named[0].name, "Start");
  EXPECT_EQ(named[1].name, "Summit");
  EXPECT_EQ(named[1].description, "view");
}

}  // namespace
}  // namespace crestova
