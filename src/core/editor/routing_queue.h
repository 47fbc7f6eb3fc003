#pragma once
// Routes the editor's segments, at most four requests at once. A request belongs to the segment
// joining its two waypoints, not to an index: indices shift when waypoints are inserted or deleted
// while requests are in flight, so a result is applied where that segment stands now, and dropped
// when the segment is gone or its waypoints moved since the request went out (then it is routed
// again unless a newer request already covers it).

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_state.h"
#include "geo/lng_lat.h"
#include "services/route_result.h"

namespace crestova {

class RoutingQueue {
 public:
  static constexpr std::size_t kMaxInFlight = 4;

  struct Hooks {
    std::function<const EditorState&()> current;  // the state as it stands now
    std::function<void(EditorState)> apply;       // a routed (or straight) segment changed the state
    std::function<void(const RoutingError&)> failed;  // a failure other than cancellation or no-route
    std::function<void()> settled;                // nothing queued or in flight any more
  };

  RoutingQueue(SegmentRouter& router, Hooks hooks);
  ~RoutingQueue();
  RoutingQueue(const RoutingQueue&) = delete;
  RoutingQueue& operator=(const RoutingQueue&) = delete;

  // Queues the segments at these indices of `state`; a segment already in flight is asked again.
  void route(const EditorState& state, const std::vector<std::size_t>& indices);
  // Every segment of `state` that is loading or has no geometry.
  void routeUnrouted(const EditorState& state);
  // Also forgets the failures.
  void cancelAll();
  // The segments of `state` still unrouted whose last request failed (not cancelled, not "no route"),
  // each with its failure, in order.
  std::vector<std::pair<std::size_t, RoutingError>> failures(const EditorState& state) const;
  // Asks again for every segment of `state` that failed.
  void retryFailed(const EditorState& state);

  std::size_t inFlight() const { return inFlight_.size(); }
  std::size_t queued() const { return queue_.size(); }

 private:
  using Key = std::pair<std::string, std::string>;  // from and to waypoint ids
  struct Request {
    RouteRequestId id = 0;
    LngLat from;
    LngLat to;
  };

  void pump();
  void start(const Key& key);
  void finish(const Key& key, RouteRequestId id, LngLat from, LngLat to, const RouteOutcome& outcome);
  void settleIfIdle();

  SegmentRouter& router_;
  Hooks hooks_;
  std::deque<Key> queue_;
  std::map<Key, Request> inFlight_;
  std::map<Key, RoutingError> failed_;
  bool pumping_ = false;
  bool busy_ = false;  // something went out since the last settle
  std::shared_ptr<bool> token_ = std::make_shared<bool>(true);
};

}  // namespace crestova
