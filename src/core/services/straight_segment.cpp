/*
 * Builds a two-point leg from the haversine distance and the difference in elevation, without
 * asking any service.
 */
#include <algorithm>

#include "geo/haversine.h"
#include "services/route_result.h"

namespace crestova {

RouteResult straightSegment(const Position& start, const Position& end) {
  RouteResult result;
  result.geometry = {start, end};
  result.distanceM = haversineMeters(start, end);
  // A missing elevation counts as 0: from 300 m to none gives -300, hence ascent 0 and descent
  // 300.
  const double delta = end.ele.value_or(0.0) - start.ele.value_or(0.0);
  result.ascentM = std::max(0.0, delta);
  result.descentM = std::max(0.0, -delta);
  result.durationS = result.distanceM;
  return result;
}

}  // namespace crestova
