/*
 * Reduces a track to a few waypoints joined by unrouted segments. waypointsFromTrack runs
 * simplifyTrack with a growing tolerance until few enough positions remain or the tolerance limit
 * is reached. simplifyTrack splits ranges at the point farthest from their chord, as measured by
 * chordDistanceMeters.
 */
#include "editor/track_simplify.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "geo/haversine.h"

namespace crestova {

double chordDistanceMeters(const Position& p, const Position& a, const Position& b) {
  constexpr double kRad = std::numbers::pi / 180.0;
  const double cosLat = std::cos((a.lat + b.lat) / 2.0 * kRad);
  auto x = [&](const Position& q) { return q.lon * kRad * kEarthRadiusMeters * cosLat; };
  auto y = [&](const Position& q) { return q.lat * kRad * kEarthRadiusMeters; };
  const double ax = x(a), ay = y(a);
  const double dx = x(b) - ax, dy = y(b) - ay;
  const double px = x(p) - ax, py = y(p) - ay;
  const double lengthSquared = dx * dx + dy * dy;
  // With coincident ends, as on a closed loop, t stays 0 and the distance is taken to a. The clamp
  // measures points beyond an end to that end: 1.4 becomes 1.
  double t = 0.0;
  if (lengthSquared > 0.0) t = std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0);
  return std::hypot(px - t * dx, py - t * dy);
}

std::vector<std::size_t> simplifyTrack(const std::vector<Position>& positions, double toleranceM) {
  const std::size_t n = positions.size();
  std::vector<std::size_t> kept;
  if (n <= 2) {
    for (std::size_t i = 0; i < n; ++i) kept.push_back(i);
    return kept;
  }
  std::vector<bool> keep(n, false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<std::size_t, std::size_t>> ranges{{0, n - 1}};
  while (!ranges.empty()) {
    const auto [first, last] = ranges.back();
    ranges.pop_back();
    double farthest = -1.0;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
      const double d = chordDistanceMeters(positions[i], positions[first], positions[last]);
      if (d > farthest) {
        farthest = d;
        at = i;
      }
    }
    // `at` is still first when the range has no interior point, which ends its splitting.
    if (at == first || !(farthest > toleranceM)) continue;
    keep[at] = true;
    ranges.emplace_back(first, at);
    ranges.emplace_back(at, last);
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (keep[i]) kept.push_back(i);
  }
  return kept;
}

EditorState waypointsFromTrack(const std::vector<Position>& positions, const std::string& profile,
                               std::optional<double> initialToleranceM, std::size_t maxCount,
                               const WaypointIdSource& newId) {
  double tolerance = initialToleranceM.value_or(kDefaultSimplifyToleranceM);
  std::vector<std::size_t> kept = simplifyTrack(positions, tolerance);
  // Each pass starts again from the full track. From 300 the tolerance can reach 76800, still
  // below the limit, so a last pass may run at 153600; even then the result can exceed maxCount.
  while (kept.size() > maxCount && tolerance < kMaxSimplifyToleranceM) {
    tolerance *= 2.0;
    kept = simplifyTrack(positions, tolerance);
  }
  EditorState state;
  state.profile = profile;
  for (std::size_t index : kept) {
    const Position& p = positions[index];
    EditorWaypoint waypoint{uniqueWaypointId(state, newId), p.lon, p.lat, p.ele, std::nullopt, std::nullopt};
    // The segment is made before the waypoint is appended, while back() is still the previous
    // waypoint and waypoint.id has not been moved from.
    if (!state.waypoints.empty()) {
      state.segments.push_back(newSegment(state.waypoints.back().id, waypoint.id, profile));
    }
    state.waypoints.push_back(std::move(waypoint));
  }
  return state;
}

}  // namespace crestova
