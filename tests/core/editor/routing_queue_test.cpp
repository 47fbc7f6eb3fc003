/*
 * Drives the routing queue through a fake router that answers only when a test tells it to, so the
 * order of answers, failures and cancellations is chosen step by step. The queue reads the editor
 * state through one hook and hands back a whole new state through another; between request and
 * answer the tests edit that same state. What they check is that a result or failure is matched to
 * its pair of waypoints and not to the segment index it was asked for. The counters in the rig
 * record how often the hooks ran.
 */
#include "editor/routing_queue.h"

#include <gtest/gtest.h>

#include "editor/editor_route.h"
#include "editor/track_simplify.h"
#include "editor_test_support.h"

namespace crestova {
namespace {

using testing::countingIds;
using testing::FakeRouter;

// The queue on a state the test owns.
struct QueueRig {
  // The router and the state stand before the queue because members are built in order and
  // destroyed in reverse: the queue holds a reference to the router, and its hooks reach the state
  // through this.
  FakeRouter router;
  EditorState state;
  int applied = 0, failed = 0, settled = 0;
  RoutingQueue queue{router, RoutingQueue::Hooks{
                                 [this]() -> const EditorState& { return state; },
                                 [this](EditorState next) {
                                   // Replaces the state before counting, so the queue's next read
                                   // through the first hook already sees its own change.
                                   state = std::move(next);
                                   ++applied;
                                 },
                                 [this](const RoutingError&) { ++failed; },
                                 [this] { ++settled; },
                             }};
};

// Builds n waypoints on one parallel and so n - 1 segments. For n = 3 the longitudes are 6.00,
// 6.01 and 6.02 and the elevations 1000, 1001 and 1002; the expectations below rely on these
// numbers. The default argument is evaluated on each call, so every line starts with a fresh id
// source.
EditorState line(int n, WaypointIdSource ids = countingIds()) {
  EditorState s;
  for (int i = 0; i < n; ++i) s = appendWaypoint(s, 6.0 + 0.01 * i, 45.0, 1000.0 + i, ids).state;
  return s;
}

TEST(RoutingQueue, AtMostFourAtOnceUntilAllAreRouted) {
  QueueRig rig;
  std::vector<Position> track;
  // A sawtooth whose teeth alternate sides every 250 points: i = 125 gives latitude 44.975, i =
  // 375 gives 45.025. The corners lie kilometres off a straight line, so simplifying keeps enough
  // of them.
  for (int i = 0; i < 10000; ++i) track.push_back({6.0 + i * 1e-4, 45.0 + 0.05 * ((i / 250) % 2 ? 1 : -1) * (i % 250) / 250.0, {}});
  rig.state = waypointsFromTrack(track, "hiking-mountain", 250.0, 40, countingIds());
  // With four segments or fewer the limit would never be put to the test.
  ASSERT_GT(rig.state.segments.size(), 8u);
  rig.queue.routeUnrouted(rig.state);
  std::size_t most = 0;
  // Each answer frees a place for the next segment, so the loop runs until nothing is open. The
  // count is taken before answering, while the places are still full.
  while (auto* call = rig.router.openCall()) {
    most = std::max(most, rig.router.openCount());
    EXPECT_EQ(call->profile, "hiking-mountain");
    ASSERT_TRUE(rig.router.answerRouted(call));
  }
  EXPECT_EQ(most, 4u);
  // One call for each segment: none is left out and none is asked for twice.
  EXPECT_EQ(rig.router.calls.size(), rig.state.segments.size());
  EXPECT_EQ(loadingCount(rig.state), 0u);
  EXPECT_EQ(rig.settled, 1);
}

TEST(RoutingQueue, ResultFollowsItsSegmentAfterAnInsertShiftedTheIndices) {
  QueueRig rig;
  rig.state = line(3);  // w1-w2 (0), w2-w3 (1)
  rig.queue.route(rig.state, {0, 1});
  ASSERT_EQ(rig.router.openCount(), 2u);
  auto* first = &rig.router.calls[0];
  auto* second = &rig.router.calls[1];
  // The legs are computed from the requests as first sent, before the insert, so they carry the
  // old ends: 6.01 to 6.02 for the second.
  const auto secondLeg = FakeRouter::legFor(*second);
  const auto firstLeg = FakeRouter::legFor(*first);
  const RouteRequestId firstId = first->id, secondId = second->id;

  // Insert between w1 and w2: w2-w3 is now segment 2, and segment 1 is the new w4-w2.
  auto inserted = insertWaypointAfter(rig.state, std::string("w1"), 6.005, 45.002, std::nullopt,
                                      [] { return std::string("w4"); });
  rig.state = inserted.state;
  rig.queue.route(rig.state, inserted.dirty);

  ASSERT_TRUE(rig.router.answer(secondId, secondLeg));
  EXPECT_TRUE(rig.state.segments[1].loading) << "the index it was asked for now holds another segment";
  EXPECT_FALSE(rig.state.segments[2].loading);
  EXPECT_EQ(rig.state.segments[2].geometry, secondLeg.geometry);
  // The old w1-w2 segment is gone: its answer changes nothing.
  const EditorState before = rig.state;
  // The return value is left unchecked on purpose: whether the request was cancelled or its answer
  // is dropped, only the unchanged state matters.
  rig.router.answer(firstId, firstLeg);
  EXPECT_EQ(rig.state, before);
  // The two new segments are still routed, with their own ends.
  while (auto* call = rig.router.openCall()) ASSERT_TRUE(rig.router.answerRouted(call));
  EXPECT_EQ(loadingCount(rig.state), 0u);
  // Segment i joins waypoints i and i + 1, here 6.00, 6.005, 6.01 and 6.02, so a leg stored at the
  // wrong index shows up as a wrong end.
  for (std::size_t i = 0; i < rig.state.segments.size(); ++i) {
    const auto& s = rig.state.segments[i];
    EXPECT_EQ(s.geometry.front().lon, rig.state.waypoints[i].lng) << i;
    EXPECT_EQ(s.geometry.back().lon, rig.state.waypoints[i + 1].lng) << i;
  }
}

TEST(RoutingQueue, ResultFollowsItsSegmentAfterADeleteShiftedTheIndices) {
  QueueRig rig;
  rig.state = line(4);  // w1-w2, w2-w3, w3-w4
  rig.queue.route(rig.state, {0, 1, 2});
  // Taken as a copy, so the request's ends stay at hand after the state has changed. It was asked
  // for as index 2 and must land at index 1.
  const auto lastCall = rig.router.calls[2];
  rig.state = deleteWaypoint(rig.state, "w1").state;  // w2-w3 (0), w3-w4 (1)
  ASSERT_TRUE(rig.router.answer(lastCall.id, FakeRouter::legFor(lastCall)));
  EXPECT_TRUE(rig.state.segments[0].loading);
  EXPECT_FALSE(rig.state.segments[1].loading);
  EXPECT_EQ(rig.state.segments[1].geometry.back().lon, rig.state.waypoints[2].lng);
}

TEST(RoutingQueue, AnAnswerForWaypointsThatMovedSinceIsDroppedAndAskedAgain) {
  QueueRig rig;
  rig.state = line(2);
  rig.queue.route(rig.state, {0});
  const auto stale = rig.router.calls[0];
  // Writing the field directly leaves the queue uninformed: the request stays open and its leg
  // still ends at 6.01. The queue can notice the move only by comparing the ends when the answer
  // comes.
  rig.state.waypoints[1].lng = 6.5;  // moved without a new request
  ASSERT_TRUE(rig.router.answer(stale.id, FakeRouter::legFor(stale)));
  EXPECT_TRUE(rig.state.segments[0].loading);
  // The second call comes from the queue itself, since the test has not called route again.
  ASSERT_EQ(rig.router.calls.size(), 2u);
  EXPECT_EQ(rig.router.calls[1].end.lon, 6.5);
  rig.router.answerRouted(rig.router.openCall());
  EXPECT_EQ(rig.state.segments[0].geometry.back().lon, 6.5);
}

TEST(RoutingQueue, ANewRequestForASegmentCancelsTheOneInFlight) {
  QueueRig rig;
  rig.state = line(2);
  rig.queue.route(rig.state, {0});
  const auto old = rig.router.calls[0];
  rig.state = moveWaypoint(rig.state, "w2", 6.2, 45.1, std::nullopt).state;
  rig.queue.route(rig.state, {0});
  EXPECT_EQ(rig.router.cancelled, 1);
  // False means the router no longer has this request open, so a late answer cannot reach the
  // queue.
  EXPECT_FALSE(rig.router.answer(old.id, FakeRouter::legFor(old)));
  EXPECT_EQ(rig.router.openCount(), 1u);
  EXPECT_EQ(rig.router.openCall()->end.lon, 6.2);
}

TEST(RoutingQueue, FailureKinds) {
  struct Case {
    const char* name;
    RoutingErrorType type;
    bool loading;
    int failed;
    bool listedAsFailed;  // waits for a retry
  };
  // Three outcomes: no route settles the segment as a straight line, a real failure leaves it
  // loading and reports it, and an abort leaves it loading without reporting anything.
  const Case cases[] = {
      {"no route", RoutingErrorType::NoRoute, false, 0, false},
      {"network", RoutingErrorType::Network, true, 1, true},
      {"unknown", RoutingErrorType::Unknown, true, 1, true},
      {"parse", RoutingErrorType::Parse, true, 1, true},
      {"aborted", RoutingErrorType::Aborted, true, 0, false},
  };
  for (const auto& c : cases) {
    QueueRig rig;
    rig.state = line(2);
    rig.queue.route(rig.state, {0});
    rig.router.answer(rig.router.calls[0].id, RoutingError{c.type, "x"});
    const auto& segment = rig.state.segments[0];
    EXPECT_EQ(segment.loading, c.loading) << c.name;
    EXPECT_EQ(rig.failed, c.failed) << c.name;
    const auto failures = rig.queue.failures(rig.state);
    EXPECT_EQ(failures.size(), c.listedAsFailed ? 1u : 0u) << c.name;
    if (c.listedAsFailed && !failures.empty()) {
      EXPECT_EQ(failures[0].second.type, c.type) << c.name;
    }
    if (c.type == RoutingErrorType::NoRoute) {
      EXPECT_EQ(segment.routing, SegmentRouting::Straight);
      // The straight line is timed at one metre per second, so seconds and metres are the same
      // number.
      EXPECT_EQ(segment.durationS, segment.distanceM);
      EXPECT_EQ(segment.ascentM, 1.0);  // the waypoints' own elevations, 1000 and 1001 m
      EXPECT_EQ(segment.geometry.size(), 2u);
    }
  }
}

// A failure belongs to its segment: it follows it when an insert shifts the indices, goes with the
// segment, and a retry asks again for what is still failed.
TEST(RoutingQueue, FailuresFollowTheirSegmentsAndARetryAsksAgain) {
  QueueRig rig;
  auto ids = countingIds();
  rig.state = line(3, ids);  // w1-w2 (0), w2-w3 (1)
  rig.queue.route(rig.state, {0, 1});
  rig.router.answer(rig.router.calls[1].id, RoutingError{RoutingErrorType::Network, "refused"});
  // Leg 1 has already been answered, so the open call is leg 0. That leaves exactly one failure.
  rig.router.answerRouted(rig.router.openCall());
  ASSERT_EQ(rig.queue.failures(rig.state).size(), 1u);
  EXPECT_EQ(rig.queue.failures(rig.state)[0].first, 1u);
  // A waypoint inserted into the routed first leg: the failed leg is now number 2.
  rig.state = insertWaypointAfter(rig.state, std::string("w1"), 6.005, 45.0, std::nullopt, ids).state;
  ASSERT_EQ(rig.queue.failures(rig.state).size(), 1u);
  EXPECT_EQ(rig.queue.failures(rig.state)[0].first, 2u);
  const std::size_t calls = rig.router.calls.size();
  rig.queue.retryFailed(rig.state);
  ASSERT_EQ(rig.router.calls.size(), calls + 1);
  // The retry must carry the ends of w2-w3 at its new index, not those of whatever now sits at
  // index 1.
  EXPECT_EQ(rig.router.calls.back().start.lon, 6.01);
  EXPECT_EQ(rig.router.calls.back().end.lon, 6.02);
  EXPECT_TRUE(rig.queue.failures(rig.state).empty()) << "still failed while asked again";
  rig.router.answer(rig.router.calls.back().id, RoutingError{RoutingErrorType::Parse, "no geometry"});
  ASSERT_EQ(rig.queue.failures(rig.state).size(), 1u);
  EXPECT_EQ(rig.queue.failures(rig.state)[0].second.message, "no geometry");
  // Its end deleted: the failed leg is gone and with it its failure.
  rig.state = deleteWaypoint(rig.state, "w3").state;
  EXPECT_TRUE(rig.queue.failures(rig.state).empty());
}

// Six failed legs retried: four go out at once, and the two waiting for a free request no longer
// count as failed either.
TEST(RoutingQueue, ARetriedLegWaitingItsTurnIsNoLongerFailed) {
  QueueRig rig;
  rig.state = line(7);
  rig.queue.routeUnrouted(rig.state);
  // Each failure lets a waiting leg go out, so all six get their turn. The loop ends only because
  // a failed leg is not sent again by itself.
  while (auto* call = rig.router.openCall())
    rig.router.answer(call->id, RoutingError{RoutingErrorType::Network, "down"});
  ASSERT_EQ(rig.queue.failures(rig.state).size(), 6u);
  rig.queue.retryFailed(rig.state);
  EXPECT_EQ(rig.queue.inFlight(), 4u);
  EXPECT_EQ(rig.queue.queued(), 2u);
  EXPECT_TRUE(rig.queue.failures(rig.state).empty());
}

TEST(RoutingQueue, CancelAllDropsQueuedAndInFlight) {
  QueueRig rig;
  rig.state = line(8);
  rig.queue.routeUnrouted(rig.state);
  EXPECT_EQ(rig.queue.inFlight(), 4u);
  EXPECT_EQ(rig.queue.queued(), 3u);
  rig.queue.cancelAll();
  EXPECT_EQ(rig.router.cancelled, 4);
  EXPECT_EQ(rig.router.openCount(), 0u);
  // Still four: the places freed by cancelling must not be filled from the three that were
  // waiting.
  EXPECT_EQ(rig.router.calls.size(), 4u);
  EXPECT_EQ(rig.applied, 0);
}

}  // namespace
}  // namespace crestova
