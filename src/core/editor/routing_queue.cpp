/*
 * Sends routing requests in the order they were queued and fits each answer into the state as it
 * stands on arrival. route() queues pairs of waypoint ids, pump() starts them while places are
 * free, and finish() looks the pair up again, then applies the route, falls back to a straight
 * line or keeps the error, and pumps once more. The current hook must already return the new state
 * when route() is called, since requests may start before it returns.
 */
#include "editor/routing_queue.h"

#include <algorithm>
#include <memory>

namespace crestova {

namespace {

// The pointers lead into the state searched and are valid only until that state is replaced.
struct Located {
  std::size_t index = 0;
  const EditorWaypoint* from = nullptr;
  const EditorWaypoint* to = nullptr;
};

std::optional<Located> locate(const EditorState& state, const std::string& fromId, const std::string& toId) {
  for (std::size_t i = 0; i < state.segments.size(); ++i) {
    const auto& segment = state.segments[i];
    if (segment.fromId != fromId || segment.toId != toId) continue;
    const auto a = waypointIndex(state, fromId);
    const auto b = waypointIndex(state, toId);
    if (!a || !b) return std::nullopt;
    return Located{i, &state.waypoints[*a], &state.waypoints[*b]};
  }
  return std::nullopt;
}

}  // namespace

RoutingQueue::RoutingQueue(SegmentRouter& router, Hooks hooks) : router_(router), hooks_(std::move(hooks)) {}

// The token is cleared first, so an answer given during the cancelling returns before it touches
// this object; after destruction the weak pointer no longer locks.
RoutingQueue::~RoutingQueue() {
  *token_ = false;
  cancelAll();
}

void RoutingQueue::route(const EditorState& state, const std::vector<std::size_t>& indices) {
  for (std::size_t index : indices) {
    if (index >= state.segments.size()) continue;
    Key key{state.segments[index].fromId, state.segments[index].toId};
    failed_.erase(key);  // asked again: waiting, no longer failed
    // A pair already waiting keeps its place. start() reads the waypoints when its turn comes, so
    // a move made meanwhile is included.
    if (std::find(queue_.begin(), queue_.end(), key) == queue_.end()) queue_.push_back(std::move(key));
  }
  pump();
}

void RoutingQueue::routeUnrouted(const EditorState& state) {
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < state.segments.size(); ++i) {
    if (state.segments[i].loading || state.segments[i].geometry.empty()) indices.push_back(i);
  }
  route(state, indices);
}

void RoutingQueue::cancelAll() {
  queue_.clear();
  failed_.clear();
  // Cancelled work is not reported as settled.
  busy_ = false;
  // Cancelling answers later with Aborted; the entries go first so that those answers are dropped.
  auto requests = std::move(inFlight_);
  inFlight_.clear();
  for (const auto& [key, request] : requests) router_.cancel(request.id);
}

std::vector<std::pair<std::size_t, RoutingError>> RoutingQueue::failures(const EditorState& state) const {
  std::vector<std::pair<std::size_t, RoutingError>> out;
  for (std::size_t i = 0; i < state.segments.size(); ++i) {
    const auto& segment = state.segments[i];
    if (!segment.loading) continue;
    const auto failure = failed_.find(Key{segment.fromId, segment.toId});
    if (failure != failed_.end()) out.emplace_back(i, failure->second);
  }
  return out;
}

void RoutingQueue::retryFailed(const EditorState& state) {
  std::vector<std::size_t> indices;
  for (const auto& [index, error] : failures(state)) indices.push_back(index);
  route(state, indices);
}

void RoutingQueue::pump() {
  if (pumping_) return;
  pumping_ = true;
  // With six segments queued and none in flight, four start and two wait until finish() frees a
  // place.
  while (!queue_.empty() && inFlight_.size() < kMaxInFlight) {
    Key key = std::move(queue_.front());
    queue_.pop_front();
    start(key);
  }
  pumping_ = false;
  settleIfIdle();
}

void RoutingQueue::start(const Key& key) {
  const auto located = locate(hooks_.current(), key.first, key.second);
  if (!located) return;
  failed_.erase(key);
  // A newer request for the same segment replaces the one in flight.
  if (const auto old = inFlight_.find(key); old != inFlight_.end()) {
    // Copied before the erase destroys the entry, and erased before the cancel, so that an Aborted
    // answer finds nothing to finish.
    const RouteRequestId oldId = old->second.id;
    inFlight_.erase(old);
    router_.cancel(oldId);
  }
  const LngLat from{located->from->lng, located->from->lat};
  const LngLat to{located->to->lng, located->to->lat};
  const std::string profile = hooks_.current().segments[located->index].profile;
  // The id is known only once routeSegment returns; an answer never arrives before that.
  auto id = std::make_shared<RouteRequestId>(0);
  std::weak_ptr<bool> alive = token_;
  *id = router_.routeSegment(from, to, profile, [this, alive, key, id, from, to](const RouteOutcome& outcome) {
    const auto live = alive.lock();
    if (!live || !*live) return;
    finish(key, *id, from, to, outcome);
  });
  inFlight_[key] = Request{*id, from, to};
  busy_ = true;
}

void RoutingQueue::finish(const Key& key, RouteRequestId id, LngLat from, LngLat to,
                          const RouteOutcome& outcome) {
  // The pair alone is not enough: when request 8 has replaced request 7, a late answer to 7 finds
  // the entry of 8 and must leave it.
  const auto entry = inFlight_.find(key);
  if (entry == inFlight_.end() || entry->second.id != id) return;  // superseded or cancelled
  inFlight_.erase(entry);

  const auto* error = std::get_if<RoutingError>(&outcome);
  // The queue's own cancels erase the entry first, so this abort came from elsewhere. It frees the
  // place, and the segment stays unrouted without being listed as failed.
  if (error && error->type == RoutingErrorType::Aborted) {
    pump();
    return;
  }
  const EditorState& state = hooks_.current();
  const auto located = locate(state, key.first, key.second);
  if (!located) {
    pump();  // the segment is gone
    return;
  }
  // Compared exactly and before the error is looked at, so neither a route nor a failure for the
  // old ends reaches the segment.
  const bool moved = LngLat{located->from->lng, located->from->lat} != from ||
                     LngLat{located->to->lng, located->to->lat} != to;
  if (moved) {
    queue_.push_back(key);
    pump();
    return;
  }
  if (!error) {
    hooks_.apply(applyRoute(state, located->index, std::get<RouteResult>(outcome), SegmentRouting::Auto).state);
  } else if (error->type == RoutingErrorType::NoRoute) {
    const Position a{from.lon, from.lat, located->from->elev};
    const Position b{to.lon, to.lat, located->to->elev};
    hooks_.apply(applyRoute(state, located->index, straightSegment(a, b), SegmentRouting::Straight).state);
  } else {
    // Stored before the hook runs, so that failures() already includes it there. The segment stays
    // loading, which retryFailed() relies on.
    failed_[key] = *error;
    if (hooks_.failed) hooks_.failed(*error);
  }
  pump();
}

void RoutingQueue::settleIfIdle() {
  if (!busy_ || !queue_.empty() || !inFlight_.empty()) return;
  // Cleared before the hook, so a pump() it causes does not report the same settling again.
  busy_ = false;
  if (hooks_.settled) hooks_.settled();
}

}  // namespace crestova
