/*
 * Edits the route as pure functions: each takes a state, changes a copy and returns it with the
 * indices of the segments that need a new route. The edits rely on and preserve one layout, in
 * which segment i joins waypoints i and i + 1, so n waypoints have n - 1 segments. An unknown id
 * or index gives back the state unchanged with nothing dirty. The session shows the new state,
 * then hands the dirty indices to the routing queue, and applyRoute writes an arriving route into
 * its segment.
 */
#include <algorithm>

#include "editor/editor_state.h"

namespace crestova {

// The id is "w", the time in base 36 and four random base-36 digits. A time of 1000 gives "rs" (27
// and 28), and a negative time counts as 0.
std::string makeWaypointId(long long epochMillis, const std::function<unsigned()>& random) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string time;
  unsigned long long value = epochMillis < 0 ? 0 : static_cast<unsigned long long>(epochMillis);
  // The body runs once even for 0, so the time part has at least one digit.
  do {
    time.insert(time.begin(), kDigits[value % 36]);
    value /= 36;
  } while (value > 0);
  std::string id = "w" + time;
  for (int i = 0; i < 4; ++i) id += kDigits[random() % 36];
  return id;
}

EditorSegment newSegment(const std::string& fromId, const std::string& toId, const std::string& profile) {
  EditorSegment segment;
  segment.fromId = fromId;
  segment.toId = toId;
  segment.profile = profile;
  return segment;
}

std::optional<std::size_t> waypointIndex(const EditorState& state, const std::string& id) {
  for (std::size_t i = 0; i < state.waypoints.size(); ++i) {
    if (state.waypoints[i].id == id) return i;
  }
  return std::nullopt;
}

std::size_t loadingCount(const EditorState& state) {
  return static_cast<std::size_t>(
      std::count_if(state.segments.begin(), state.segments.end(), [](const auto& s) { return s.loading; }));
}

std::string uniqueWaypointId(const EditorState& state, const WaypointIdSource& newId) {
  // The source is asked once; a taken "a" then becomes "a-2", "a-3" and so on, which ends because
  // the state holds finitely many ids.
  const std::string base = newId();
  std::string id = base;
  // Ids stay unique within a state even if the source repeats itself.
  for (int n = 2; waypointIndex(state, id); ++n) id = base + "-" + std::to_string(n);
  return id;
}

namespace {

EditorWaypoint makeWaypoint(const WaypointIdSource& newId, const EditorState& state, double lng, double lat,
                            std::optional<double> elev) {
  return EditorWaypoint{uniqueWaypointId(state, newId), lng, lat, elev, std::nullopt, std::nullopt};
}

std::optional<std::string> nonEmpty(const std::string& text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

EditResult appendWaypoint(const EditorState& state, double lng, double lat, std::optional<double> elev,
                          const WaypointIdSource& newId) {
  EditResult result{state, {}};
  EditorWaypoint waypoint = makeWaypoint(newId, state, lng, lat, elev);
  // The first waypoint has nothing to join, so it adds no segment and leaves nothing to route.
  if (!state.waypoints.empty()) {
    result.state.segments.push_back(newSegment(state.waypoints.back().id, waypoint.id, state.profile));
    result.dirty.push_back(result.state.segments.size() - 1);
  }
  // The waypoint is moved from here, so its id has to be read for the segment before this.
  result.state.waypoints.push_back(std::move(waypoint));
  return result;
}

EditResult moveWaypoint(const EditorState& state, const std::string& id, double lng, double lat,
                        std::optional<double> elev) {
  const auto index = waypointIndex(state, id);
  if (!index) return {state, {}};
  EditResult result{state, {}};
  auto& waypoint = result.state.waypoints[*index];
  waypoint.lng = lng;
  waypoint.lat = lat;
  waypoint.elev = elev;
  // Old figures stay until the new route arrives; the HUD keeps counting them.
  auto reset = [&](std::size_t segment) {
    // Loading keeps canSave false, and joinedRoute skips the cleared geometry, so the old line is
    // not drawn to a point that has moved. The segment keeps its own profile.
    result.state.segments[segment].loading = true;
    result.state.segments[segment].geometry.clear();
    result.dirty.push_back(segment);
  };
  // A waypoint in the middle touches the segments on both sides, index 2 of 5 resets segments 1
  // and 2; the first and the last waypoint touch one.
  if (*index > 0) reset(*index - 1);
  if (*index < result.state.segments.size()) reset(*index);
  return result;
}

EditResult deleteWaypoint(const EditorState& state, const std::string& id) {
  const auto found = waypointIndex(state, id);
  if (!found) return {state, {}};
  const std::size_t index = *found;
  EditResult result{state, {}};
  auto& waypoints = result.state.waypoints;
  auto& segments = result.state.segments;
  const std::size_t last = waypoints.size() - 1;
  // Removing an end drops its one segment and needs no routing. A lone waypoint also comes here,
  // with no segment to erase.
  if (index == 0) {
    if (!segments.empty()) segments.erase(segments.begin());
  } else if (index == last) {
    segments.pop_back();
  } else {
    // Deleting B from A B C D makes segment 0 run from A to C, erases segment 1 (B to C) and
    // leaves C to D as segment 1; only index 0 is dirty. The neighbours are read before the
    // waypoint is erased, while their indices still hold.
    segments[index - 1] = newSegment(waypoints[index - 1].id, waypoints[index + 1].id, state.profile);
    segments.erase(segments.begin() + static_cast<std::ptrdiff_t>(index));
    result.dirty.push_back(index - 1);
  }
  waypoints.erase(waypoints.begin() + static_cast<std::ptrdiff_t>(index));
  return result;
}

EditResult insertWaypointAfter(const EditorState& state, const std::optional<std::string>& afterId,
                               double lng, double lat, std::optional<double> elev,
                               const WaypointIdSource& newId) {
  std::size_t position = 0;  // index the new waypoint takes
  // Without afterId the new waypoint goes to the front.
  if (afterId) {
    const auto index = waypointIndex(state, *afterId);
    if (!index) return {state, {}};
    position = *index + 1;
  }
  // Covers both the end of the route and an empty one, so the code below can count on a waypoint
  // at this position.
  if (position == state.waypoints.size()) return appendWaypoint(state, lng, lat, elev, newId);
  EditResult result{state, {}};
  EditorWaypoint waypoint = makeWaypoint(newId, state, lng, lat, elev);
  auto& segments = result.state.segments;
  if (position == 0) {
    segments.insert(segments.begin(), newSegment(waypoint.id, state.waypoints.front().id, state.profile));
    result.dirty.push_back(0);
  } else {
    const auto& before = state.waypoints[position - 1];
    const auto& after = state.waypoints[position];
    // Inserting X after A in A B C replaces segment 0 with A to X and adds X to B as segment 1,
    // which pushes B to C to index 2. The references point into the untouched input state, so
    // growing the result cannot invalidate them.
    segments[position - 1] = newSegment(before.id, waypoint.id, state.profile);
    segments.insert(segments.begin() + static_cast<std::ptrdiff_t>(position),
                    newSegment(waypoint.id, after.id, state.profile));
    result.dirty = {position - 1, position};
  }
  result.state.waypoints.insert(result.state.waypoints.begin() + static_cast<std::ptrdiff_t>(position),
                                std::move(waypoint));
  return result;
}

EditResult setProfile(const EditorState& state, const std::string& profile) {
  EditResult result{state, {}};
  // Segments already there keep the profile they were made with; later new ones take this one, so
  // nothing is dirty.
  result.state.profile = profile;
  return result;
}

EditResult setWaypointDetails(const EditorState& state, const std::string& id, const std::string& name,
                              const std::string& description) {
  const auto index = waypointIndex(state, id);
  if (!index) return {state, {}};
  EditResult result{state, {}};
  // An empty text clears the field rather than storing an empty string.
  result.state.waypoints[*index].name = nonEmpty(name);
  result.state.waypoints[*index].description = nonEmpty(description);
  return result;
}

EditResult applyRoute(const EditorState& state, std::size_t index, const RouteResult& route,
                      SegmentRouting routing) {
  // Only the range is checked, so the caller must make sure that the index still means the segment
  // the route was asked for.
  if (index >= state.segments.size()) return {state, {}};
  EditResult result{state, {}};
  auto& segment = result.state.segments[index];
  segment.geometry = route.geometry;
  segment.distanceM = route.distanceM;
  segment.ascentM = route.ascentM;
  segment.descentM = route.descentM;
  segment.durationS = route.durationS;
  segment.routing = routing;
  segment.loading = false;
  return result;
}

}  // namespace crestova
