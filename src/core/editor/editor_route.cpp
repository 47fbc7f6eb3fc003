/*
 * Derives the route's line, track, totals, bounds and permissions from an editor state, which it
 * never changes. Nothing is cached, so each call walks the waypoints or segments again. The track
 * is built on the joined line and so holds only segments that have geometry.
 */
#include "editor/editor_route.h"

#include <algorithm>

#include "geo/haversine.h"

namespace crestova {

std::vector<Position> joinedRoute(const EditorState& state) {
  std::vector<Position> line;
  for (const auto& segment : state.segments) {
    if (segment.geometry.empty()) continue;
    auto from = segment.geometry.begin();
    // A segment is taken to start at the point where the line so far ends, so that point is
    // skipped: A-B-C and C-D join to A-B-C-D.
    if (!line.empty()) ++from;
    line.insert(line.end(), from, segment.geometry.end());
  }
  return line;
}

std::optional<Track> routeAsTrack(const EditorState& state, const std::string& name) {
  Track track;
  track.coordinates = joinedRoute(state);
  if (track.coordinates.size() < 2) return std::nullopt;
  track.name = name;
  return track;
}

bool canSave(const EditorState& state) { return state.waypoints.size() >= 2 && loadingCount(state) == 0; }

bool canCloseLoop(const EditorState& state) {
  if (state.waypoints.size() < 3) return false;
  const auto& first = state.waypoints.front();
  const auto& last = state.waypoints.back();
  // The distance is measured straight between the two ends, not along the route, so a route
  // already back near its start cannot be closed again.
  return haversineMeters(first.lng, first.lat, last.lng, last.lat) > kCloseLoopMinMeters;
}

std::vector<GpxWaypoint> namedWaypoints(const EditorState& state) {
  std::vector<GpxWaypoint> named;
  for (const auto& waypoint : state.waypoints) {
    if (!waypoint.name || waypoint.name->empty()) continue;
    named.push_back({waypoint.lng, waypoint.lat, waypoint.elev, *waypoint.name, waypoint.description});
  }
  return named;
}

RouteTotals routeTotals(const EditorState& state) {
  RouteTotals totals;
  for (const auto& segment : state.segments) {
    totals.distanceM += segment.distanceM;
    totals.ascentM += segment.ascentM;
    totals.descentM += segment.descentM;
    totals.durationS += segment.durationS;
  }
  return totals;
}

std::optional<Bounds> planBounds(const EditorState& state) {
  if (state.waypoints.empty()) return std::nullopt;
  // Starts at the first waypoint, since a box starting from zeros would stretch to 0, 0. A single
  // waypoint without geometry gives a box of no size.
  Bounds box{state.waypoints[0].lng, state.waypoints[0].lat, state.waypoints[0].lng, state.waypoints[0].lat};
  const auto extend = [&box](double lng, double lat) {
    box.west = std::min(box.west, lng);
    box.east = std::max(box.east, lng);
    box.south = std::min(box.south, lat);
    box.north = std::max(box.north, lat);
  };
  for (const auto& w : state.waypoints) extend(w.lng, w.lat);
  // A routed line can swing out beyond its waypoints, so its points count too.
  for (const auto& segment : state.segments) {
    for (const auto& p : segment.geometry) extend(p.lon, p.lat);
  }
  return box;
}

}  // namespace crestova
