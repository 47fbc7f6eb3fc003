/*
 * Drives an editing session against a fake router and a store in memory. An edit changes the plan,
 * adds an undo step, asks the router for what is loading, writes the draft and renders a status.
 * Calls to the router stay open until a test answers them, so the states in between can be
 * examined. The session has to be opened before it takes edits and ignores them once closed;
 * waypoints get the ids w1, w2 and so on, by which the tests address them.
 */
#include "editor/editor_session.h"

#include <gtest/gtest.h>

#include "editor/editor_draft.h"
#include "editor/editor_route.h"
#include "editor_test_support.h"

namespace crestova {
namespace {

using testing::FakeRouter;

// The session comes last because it uses the router and the store, and its hooks write to the
// members above it, so these must be built before it and destroyed after it. The hooks hold
// `this`, so a rig must not be copied or moved.
struct SessionRig {
  FakeRouter router;
  testing::MemoryStore store;
  // Statuses in the order they were rendered; back() is what the user sees now.
  std::vector<EditorStatus> renders;
  int failures = 0;
  int draftRefusals = 0;
  EditorSession session{router, store, testing::countingIds(),
                        EditorSession::Hooks{[this](const EditorState&, const EditorStatus& status) {
                                               renders.push_back(status);
                                             },
                                              [this](const RoutingError&) { ++failures; }, [this] { ++draftRefusals; }}};

  // Looks for an open call afresh after each answer, so calls that the session makes in response
  // are answered too.
  void routeAll() {
    while (auto* call = router.openCall()) router.answerRouted(call);
  }
  // Reads through the store, so comparing it with the state covers both writing and reading; empty
  // when no draft is kept.
  std::optional<EditorState> draft() { return loadEditorDraft(store); }
};

TEST(EditorSession, ClicksRouteAndTheStatusCountsWhatIsLoading) {
  SessionRig rig;
  rig.session.open(EditorState{});
  rig.session.addWaypoint(6.0, 45.0);
  // A single waypoint has no segment, so there is nothing to ask the router.
  EXPECT_EQ(rig.router.calls.size(), 0u);
  rig.session.addWaypoint(6.01, 45.0);
  EXPECT_EQ(rig.renders.back().loadingCount, 1u);
  EXPECT_TRUE(rig.renders.back().canUndo);
  ASSERT_EQ(rig.router.calls.size(), 1u);
  EXPECT_EQ(rig.router.calls[0].start.lon, 6.0);
  EXPECT_FALSE(canSave(rig.session.state()));
  rig.routeAll();
  EXPECT_EQ(rig.renders.back().loadingCount, 0u);
  EXPECT_TRUE(canSave(rig.session.state()));
  // The draft follows every render.
  EXPECT_EQ(rig.draft(), rig.session.state());
}

// A draft the store refuses is told once, not at every edit; the next edit writes it whole again, and
// a refusal after that is told again.
TEST(EditorSession, ARefusedDraftIsToldOnceAndWrittenAtTheNextEdit) {
  SessionRig rig;
  rig.session.open(EditorState{});
  rig.store.refuseWrites = true;
  rig.session.addWaypoint(6.0, 45.0);
  rig.session.addWaypoint(6.01, 45.0);
  EXPECT_EQ(rig.draftRefusals, 1);
  ASSERT_TRUE(rig.draft());
  EXPECT_TRUE(rig.draft()->waypoints.empty()) << "the draft written at opening stays";
  rig.store.refuseWrites = false;
  // An arriving route writes the draft as well. That successful write is what lets the next
  // refusal be told, bringing the count to 2.
  rig.routeAll();
  EXPECT_EQ(rig.draft(), rig.session.state()) << "both waypoints, kept in memory, are written";
  rig.store.refuseWrites = true;
  rig.session.addWaypoint(6.02, 45.0);
  EXPECT_EQ(rig.draftRefusals, 2);
}

TEST(EditorSession, FiftyOneEditsLeaveFiftyUndos) {
  SessionRig rig;
  rig.session.open(EditorState{});
  // The two profiles alternate so that every change differs from the one before. The first, at i =
  // 0, sets "walking-fast", the state at which the undos must end.
  for (int i = 0; i < 51; ++i) rig.session.changeProfile(i % 2 ? "hiking-fast" : "walking-fast");
  int undos = 0;
  while (rig.session.status().canUndo) {
    rig.session.undo();
    ++undos;
  }
  EXPECT_EQ(undos, 50);
  // The state after the first edit; the one before it (the default profile) fell off.
  EXPECT_EQ(rig.session.state().profile, "walking-fast");
  EXPECT_TRUE(rig.session.status().canRedo);
  // Only one of the undone steps is redone, so others are still ahead when the new waypoint
  // discards them.
  rig.session.redo();
  rig.session.addWaypoint(1, 1);
  EXPECT_FALSE(rig.session.status().canRedo);
}

TEST(EditorSession, UndoCancelsRoutingAndRoutesWhatIsStillLoading) {
  SessionRig rig;
  rig.session.open(EditorState{});
  rig.session.addWaypoint(6.0, 45.0);
  rig.session.addWaypoint(6.01, 45.0);
  rig.routeAll();
  // Opens a call whose answer would belong to a plan that the undo takes away, which is why the
  // undo must cancel it.
  rig.session.moveWaypoint("w2", 6.02, 45.01);
  ASSERT_EQ(rig.router.openCount(), 1u);
  rig.session.undo();  // back to the routed state: nothing to route
  EXPECT_EQ(rig.router.cancelled, 1);
  EXPECT_EQ(rig.router.openCount(), 0u);
  EXPECT_FALSE(rig.session.state().segments[0].loading);
  rig.session.redo();  // the moved state, loading again
  ASSERT_EQ(rig.router.openCount(), 1u);
  EXPECT_EQ(rig.router.openCall()->end.lon, 6.02);
}

TEST(EditorSession, NetworkFailureKeepsTheSegmentLoadingAndSaveRefused) {
  SessionRig rig;
  rig.session.open(EditorState{});
  rig.session.addWaypoint(6.0, 45.0);
  rig.session.addWaypoint(6.01, 45.0);
  // The failure is kept in the status and not in the plan, where the segment stays loading.
  // canSave sees only the plan and so goes on refusing.
  rig.router.answer(rig.router.calls[0].id, RoutingError{RoutingErrorType::Network, "down"});
  EXPECT_EQ(rig.failures, 1);
  EXPECT_FALSE(canSave(rig.session.state()));
  // Shown as failed, with why, and no longer counted as routing.
  EXPECT_EQ(rig.renders.back().loadingCount, 0u);
  ASSERT_EQ(rig.renders.back().failed.size(), 1u);
  EXPECT_EQ(rig.renders.back().failed[0].first, 0u);
  EXPECT_EQ(rig.renders.back().failed[0].second, (RoutingError{RoutingErrorType::Network, "down"}));
  // Moving an end routes it again.
  rig.session.moveWaypoint("w2", 6.02, 45.0);
  EXPECT_TRUE(rig.renders.back().failed.empty());
  EXPECT_EQ(rig.renders.back().loadingCount, 1u);
  rig.routeAll();
  EXPECT_TRUE(canSave(rig.session.state()));
}

TEST(EditorSession, RetryRoutesOnlyTheFailedSegmentsAgain) {
  SessionRig rig;
  rig.session.open(EditorState{});
  for (double lng : {6.0, 6.01, 6.02}) rig.session.addWaypoint(lng, 45.0);
  ASSERT_EQ(rig.router.openCount(), 2u);
  // One call fails and the other succeeds, so a retry that routed everything again would show as
  // two new calls and not one.
  rig.router.answer(rig.router.calls[0].id, RoutingError{RoutingErrorType::Unknown, "HTTP 500: busy"});
  rig.router.answerRouted(rig.router.openCall());
  ASSERT_EQ(rig.renders.back().failed.size(), 1u);
  const std::size_t calls = rig.router.calls.size();
  rig.session.retryFailed();
  ASSERT_EQ(rig.router.calls.size(), calls + 1);
  EXPECT_EQ(rig.router.calls.back().start.lon, 6.0);
  EXPECT_EQ(rig.router.calls.back().end.lon, 6.01);
  EXPECT_TRUE(rig.renders.back().failed.empty());
  EXPECT_EQ(rig.renders.back().loadingCount, 1u);
  rig.routeAll();
  EXPECT_TRUE(canSave(rig.session.state()));
  // Nothing failed: a retry asks for nothing.
  rig.session.retryFailed();
  EXPECT_EQ(rig.router.calls.size(), calls + 1);
}

TEST(EditorSession, CloseLoopOnlyWhenItCan) {
  SessionRig rig;
  rig.session.open(EditorState{});
  rig.session.addWaypoint(6.0, 45.0);
  rig.session.addWaypoint(6.01, 45.0);
  EXPECT_FALSE(rig.session.closeLoop());
  // The third waypoint lies over a kilometre from the first, so both conditions for closing are
  // now met.
  rig.session.addWaypoint(6.01, 45.01);
  rig.routeAll();
  // Closing adds a fourth waypoint at the start's position with an id of its own, so a later edit
  // by id touches only one of the two. Only the new last segment needs routing.
  ASSERT_TRUE(rig.session.closeLoop());
  const auto& s = rig.session.state();
  ASSERT_EQ(s.waypoints.size(), 4u);
  EXPECT_EQ(s.waypoints.back().lng, 6.0);
  EXPECT_EQ(s.waypoints.back().lat, 45.0);
  EXPECT_NE(s.waypoints.back().id, s.waypoints.front().id);
  ASSERT_EQ(rig.router.openCount(), 1u);
  EXPECT_EQ(rig.router.openCall()->end.lon, 6.0);
  // The ends now meet: no second closing.
  EXPECT_FALSE(rig.session.closeLoop());
}

TEST(EditorSession, ClearKeepsTheProfileAndStopsRouting) {
  SessionRig rig;
  rig.session.open(EditorState{});
  rig.session.changeProfile("trekking-mtb");
  rig.session.addWaypoint(6.0, 45.0);
  rig.session.addWaypoint(6.01, 45.0);
  // Clearing is an edit that can be undone: it cancels the open call, and the undo brings back
  // both waypoints with their segment still loading, which is then asked for again.
  rig.session.clear();
  EXPECT_EQ(rig.router.cancelled, 1);
  EXPECT_TRUE(rig.session.state().waypoints.empty());
  EXPECT_EQ(rig.session.state().profile, "trekking-mtb");
  rig.session.undo();
  EXPECT_EQ(rig.session.state().waypoints.size(), 2u);
  EXPECT_EQ(rig.router.openCount(), 1u);
}

TEST(EditorSession, DetailsAreTrimmedAndDeleteRoutesTheJoin) {
  SessionRig rig;
  rig.session.open(EditorState{});
  for (double lng : {6.0, 6.01, 6.02}) rig.session.addWaypoint(lng, 45.0);
  rig.routeAll();
  // The name loses its outer spaces; a description of nothing but white space becomes absent, not
  // empty.
  rig.session.setWaypointDetails("w2", "  Col  ", " \n");
  EXPECT_EQ(rig.session.state().waypoints[1].name, "Col");
  EXPECT_FALSE(rig.session.state().waypoints[1].description);
  rig.session.changeProfile("walking-fast");
  rig.session.deleteWaypoint("w2");
  // Whatever the change of profile asked for, only the join from w1 to w3 is left open, and it
  // already uses the new profile.
  ASSERT_EQ(rig.router.openCount(), 1u);
  EXPECT_EQ(rig.router.openCall()->profile, "walking-fast");
  EXPECT_EQ(rig.router.openCall()->start.lon, 6.0);
  EXPECT_EQ(rig.router.openCall()->end.lon, 6.02);
}

TEST(EditorSession, OpeningRoutesTheDraftAndClosingDecidesItsFate) {
  SessionRig rig;
  rig.session.open(EditorState{});
  for (double lng : {6.0, 6.01, 6.02}) rig.session.addWaypoint(lng, 45.0);
  // The argument tells whether the draft is thrown away; open calls are cancelled either way.
  rig.session.close(false);  // saved: the draft stays, routing stops
  EXPECT_EQ(rig.router.openCount(), 0u);
  const auto kept = rig.draft();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->waypoints.size(), 3u);
  rig.session.addWaypoint(1, 1);  // closed: nothing happens
  EXPECT_EQ(rig.draft(), kept);

  rig.session.open(*kept);
  // Neither segment was answered before the draft was kept, so opening it asks for both. The undo
  // history is not part of the draft and starts empty.
  EXPECT_EQ(rig.router.openCount(), 2u);
  EXPECT_FALSE(rig.session.status().canUndo);
  rig.session.close(true);  // cancelled: the draft goes
  EXPECT_FALSE(rig.draft());
  // A late answer after closing changes nothing.
  EXPECT_TRUE(rig.session.state().waypoints.empty());
}

}  // namespace
}  // namespace crestova
