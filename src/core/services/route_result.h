#pragma once
// One routed leg between two points, the ways routing can fail, and the interface the route editor
// asks for legs.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "geo/lng_lat.h"
#include "geo/position.h"

namespace crestova {

struct RouteResult {
  std::vector<Position> geometry;  // start to end; elevation may be absent
  double distanceM = 0.0;
  double ascentM = 0.0;
  double descentM = 0.0;
  double durationS = 0.0;

  friend bool operator==(const RouteResult&, const RouteResult&) = default;
};

enum class RoutingErrorType { Aborted, Network, NoRoute, Unknown, Parse };

struct RoutingError {
  RoutingErrorType type = RoutingErrorType::Unknown;
  std::string message;

  friend bool operator==(const RoutingError&, const RoutingError&) = default;
};

using RouteOutcome = std::variant<RouteResult, RoutingError>;
using RouteRequestId = std::uint64_t;

class SegmentRouter {
 public:
  virtual ~SegmentRouter() = default;
  // done runs exactly once, later; after cancel() with RoutingErrorType::Aborted.
  virtual RouteRequestId routeSegment(LngLat start, LngLat end, const std::string& profile,
                                      std::function<void(const RouteOutcome&)> done) = 0;
  virtual void cancel(RouteRequestId id) = 0;
};

// The leg drawn as a straight line where no path exists: 1 m/s, climb from the elevation difference.
RouteResult straightSegment(const Position& start, const Position& end);

}  // namespace crestova
