/*
 * Exercises the editor's route edits as functions that take an EditorState and return a new state
 * together with the dirty list, the indices of the segments that now need a route. Waypoints and
 * segments refer to each other by id, and expectJoined checks that chain after edits that change
 * it. Most tests start from routedLine, where no segment is loading, so that a segment reset by an
 * edit stands out.
 */
#include <gtest/gtest.h>

#include "editor/editor_route.h"
#include "editor/editor_state.h"
#include "editor_test_support.h"

namespace crestova {
namespace {

using testing::countingIds;

// A state of n waypoints along the equator, each segment routed.
EditorState routedLine(int n, const WaypointIdSource& ids) {
  EditorState state;
  // The ids are drawn from the caller's source, so a line of three from a fresh one takes w1 to w3
  // and the next waypoint made with it is w4. Later tests count on this.
  for (int i = 0; i < n; ++i) state = appendWaypoint(state, i * 0.01, 0.0, std::nullopt, ids).state;
  for (std::size_t i = 0; i < state.segments.size(); ++i) {
    // The distance of 1111 is the figure the move test looks for again after the reset.
    RouteResult r{{{i * 0.01, 0, 10}, {(i + 1) * 0.01, 0, 20}}, 1111, 10, 0, 1000};
    state = applyRoute(state, i, r, SegmentRouting::Auto).state;
  }
  return state;
}

// The rule behind every edit: n waypoints have n - 1 segments, and segment i leads from waypoint i
// to i + 1. The empty state is asked for separately because size() - 1 would wrap around. The
// ASSERT leaves this helper before an index could run past the end, but the calling test goes on.
void expectJoined(const EditorState& state) {
  ASSERT_EQ(state.segments.size(), state.waypoints.empty() ? 0 : state.waypoints.size() - 1);
  for (std::size_t i = 0; i < state.segments.size(); ++i) {
    EXPECT_EQ(state.segments[i].fromId, state.waypoints[i].id) << i;
    EXPECT_EQ(state.segments[i].toId, state.waypoints[i + 1].id) << i;
  }
}

TEST(EditOperations, FirstAppendMakesNoSegmentSecondMakesOneLoading) {
  auto ids = countingIds();
  auto first = appendWaypoint(EditorState{}, 6.0, 45.0, std::nullopt, ids);
  EXPECT_EQ(first.state.waypoints.size(), 1u);
  EXPECT_TRUE(first.state.segments.empty());
  EXPECT_TRUE(first.dirty.empty());
  auto second = appendWaypoint(first.state, 6.1, 45.1, std::nullopt, ids);
  expectJoined(second.state);
  EXPECT_EQ(second.dirty, std::vector<std::size_t>{0});
  const auto& segment = second.state.segments[0];
  EXPECT_TRUE(segment.loading);
  EXPECT_TRUE(segment.geometry.empty());
  EXPECT_EQ(segment.profile, "hiking-mountain");
  EXPECT_EQ(segment.routing, SegmentRouting::Auto);
}

TEST(EditOperations, DeleteByPosition) {
  struct Case {
    const char* name;
    int index;
    std::vector<std::string> waypoints;
    std::vector<std::size_t> dirty;
    std::vector<bool> routedKept;  // per remaining segment: still the old routed one
  };
  // Dirty indices count in the new state. Deleting w2 removes w1-w2 and w2-w3 and puts w1-w3 at
  // index 0, so {0} is dirty; deleting an end only drops its segment and leaves nothing to route.
  const Case cases[] = {
      {"first", 0, {"w2", "w3", "w4"}, {}, {true, true}},
      {"middle", 1, {"w1", "w3", "w4"}, {0}, {false, true}},
      {"second last", 2, {"w1", "w2", "w4"}, {1}, {true, false}},
      {"last", 3, {"w1", "w2", "w3"}, {}, {true, true}},
  };
  for (const auto& c : cases) {
    auto ids = countingIds();
    EditorState state = routedLine(4, ids);
    // Changing the profile after routing tells the segments apart: kept ones still carry the old
    // profile, and one made by the deletion carries the new.
    state = setProfile(state, "walking-fast").state;
    const auto result = deleteWaypoint(state, state.waypoints[c.index].id);
    expectJoined(result.state);
    std::vector<std::string> remaining;
    for (const auto& w : result.state.waypoints) remaining.push_back(w.id);
    EXPECT_EQ(remaining, c.waypoints) << c.name;
    EXPECT_EQ(result.dirty, c.dirty) << c.name;
    for (std::size_t i = 0; i < c.routedKept.size(); ++i) {
      const auto& segment = result.state.segments[i];
      EXPECT_EQ(!segment.loading, c.routedKept[i]) << c.name << " segment " << i;
      // A segment made by the deletion takes the current profile.
      EXPECT_EQ(segment.profile, c.routedKept[i] ? "hiking-mountain" : "walking-fast") << c.name;
    }
  }
}

TEST(EditOperations, DeleteTheOnlyWaypointAndUnknownIds) {
  auto ids = countingIds();
  auto one = appendWaypoint(EditorState{}, 1, 2, std::nullopt, ids).state;
  EXPECT_TRUE(deleteWaypoint(one, "w1").state.waypoints.empty());
  const EditorState line = routedLine(3, ids);
  // An id that is not there, or segment 7 in a line with only two, must change nothing rather than
  // fail. The calls can share one list only because they return the same type.
  for (auto result : {deleteWaypoint(line, "nope"), moveWaypoint(line, "nope", 1, 1, 5.0),
                      setWaypointDetails(line, "nope", "a", "b"),
                      insertWaypointAfter(line, std::string("nope"), 1, 1, std::nullopt, ids),
                      applyRoute(line, 7, RouteResult{}, SegmentRouting::Auto)}) {
    EXPECT_EQ(result.state, line);
    EXPECT_TRUE(result.dirty.empty());
  }
}

TEST(EditOperations, InsertPlaces) {
  struct Case {
    const char* name;
    std::optional<std::string> after;
    std::size_t newIndex;
    std::vector<std::size_t> dirty;
  };
  // Without an id to follow, the waypoint goes to the front, not the end. Inserting after w1
  // splits w1-w2 into w1-w4 and w4-w2, so segments 0 and 1 are dirty; at either end only one
  // segment is new.
  const Case cases[] = {
      {"front", std::nullopt, 0, {0}},
      {"after first", "w1", 1, {0, 1}},
      {"after middle", "w2", 2, {1, 2}},
      {"end", "w3", 3, {2}},
  };
  for (const auto& c : cases) {
    auto ids = countingIds();
    const EditorState state = routedLine(3, ids);
    const auto result = insertWaypointAfter(state, c.after, 9.0, 9.0, 42.0, ids);
    expectJoined(result.state);
    ASSERT_EQ(result.state.waypoints.size(), 4u) << c.name;
    EXPECT_EQ(result.state.waypoints[c.newIndex].id, "w4") << c.name;
    EXPECT_EQ(result.state.waypoints[c.newIndex].elev, 42.0) << c.name;
    EXPECT_EQ(result.dirty, c.dirty) << c.name;
    for (std::size_t i = 0; i < result.state.segments.size(); ++i) {
      // The loading flags must tell the same as the dirty list: a segment missing from the list
      // keeps its route.
      const bool isNew = std::find(c.dirty.begin(), c.dirty.end(), i) != c.dirty.end();
      EXPECT_EQ(result.state.segments[i].loading, isNew) << c.name << " segment " << i;
    }
  }
}

TEST(EditOperations, MoveResetsNeighboursKeepingProfileAndFigures) {
  auto ids = countingIds();
  EditorState state = routedLine(3, ids);
  // The profile is changed first to show that a move, unlike a deletion, resets the segments
  // without giving them the current profile.
  state = setProfile(state, "trekking-mtb").state;
  const auto moved = moveWaypoint(state, "w2", 5.0, 6.0, std::nullopt);
  EXPECT_EQ(moved.dirty, (std::vector<std::size_t>{0, 1}));
  for (const auto& s : moved.state.segments) {
    EXPECT_TRUE(s.loading);
    EXPECT_TRUE(s.geometry.empty());
    EXPECT_EQ(s.profile, "hiking-mountain");  // their own, older profile
    EXPECT_EQ(s.distanceM, 1111);             // the HUD keeps counting it until the new route
  }
  EXPECT_EQ(moved.state.waypoints[1].lng, 5.0);
  // An end waypoint touches one segment, so only that one becomes dirty.
  EXPECT_EQ(moveWaypoint(state, "w1", 0, 0, 7.0).dirty, std::vector<std::size_t>{0});
  EXPECT_EQ(moveWaypoint(state, "w3", 0, 0, 7.0).dirty, std::vector<std::size_t>{1});
  // An elevation not given is cleared.
  auto withElevation = moveWaypoint(state, "w1", 0, 0, 7.0).state;
  EXPECT_FALSE(moveWaypoint(withElevation, "w1", 0, 0, std::nullopt).state.waypoints[0].elev);
}

TEST(EditOperations, ProfileChangeRoutesNothingAndNewSegmentsTakeIt) {
  auto ids = countingIds();
  const EditorState state = routedLine(2, ids);
  const auto changed = setProfile(state, "hiking-fast");
  EXPECT_TRUE(changed.dirty.empty());
  EXPECT_EQ(changed.state.segments, state.segments);
  const auto appended = appendWaypoint(changed.state, 1, 1, std::nullopt, ids);
  EXPECT_EQ(appended.state.segments.back().profile, "hiking-fast");
}

TEST(EditOperations, DetailsDropEmptyTexts) {
  auto ids = countingIds();
  const EditorState state = routedLine(2, ids);
  // Each call sets both texts, and an empty one is stored as no value. The second call below
  // therefore removes the name while it adds a description.
  auto named = setWaypointDetails(state, "w1", "Hut", "").state;
  EXPECT_EQ(named.waypoints[0].name, "Hut");
  EXPECT_FALSE(named.waypoints[0].description);
  auto cleared = setWaypointDetails(named, "w1", "", "note").state;
  EXPECT_FALSE(cleared.waypoints[0].name);
  EXPECT_EQ(cleared.waypoints[0].description, "note");
}

TEST(EditOperations, IdsStayUniqueWhenTheSourceRepeats) {
  // Edits look waypoints up by id, so two with the same id could not be told apart. With a source
  // that repeats itself, appendWaypoint has to make the ids differ.
  WaypointIdSource same = [] { return std::string("wsame"); };
  EditorState state;
  for (int i = 0; i < 3; ++i) state = appendWaypoint(state, i, 0, std::nullopt, same).state;
  EXPECT_NE(state.waypoints[0].id, state.waypoints[1].id);
  EXPECT_NE(state.waypoints[1].id, state.waypoints[2].id);
  EXPECT_NE(state.waypoints[0].id, state.waypoints[2].id);
  expectJoined(state);
}

TEST(EditOperations, WaypointIdForm) {
  unsigned n = 0;
  // The time and the random numbers are both handed in, which makes the id predictable: a "w", the
  // eight digits of the time, then four digits taken modulo 36, where 51 leaves 15, written "f".
  const auto id = makeWaypointId(1'700'000'000'000LL, [&n] { return n++ * 17; });
  // 1700000000000 in base 36 is "loyw3v28"; then digits 0, 17, 34, 51 % 36.
  EXPECT_EQ(id, "wloyw3v280hyf");
}

}  // namespace
}  // namespace crestova
