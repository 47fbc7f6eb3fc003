#pragma once
// What the editor's state gives: the joined line, the track it saves as, and the checks on saving
// and closing the loop.

#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "geo/bounds.h"
#include "track/gpx_writer.h"
#include "track/track.h"

namespace crestova {

// The segments' geometries in order; a segment's first position repeats the previous one's last and
// is dropped.
std::vector<Position> joinedRoute(const EditorState& state);
// None with fewer than 2 positions.
std::optional<Track> routeAsTrack(const EditorState& state, const std::string& name);
bool canSave(const EditorState& state);
// Ends further apart than this may be joined.
inline constexpr double kCloseLoopMinMeters = 80.0;
bool canCloseLoop(const EditorState& state);
// The waypoints with a non-empty name, in route order.
std::vector<GpxWaypoint> namedWaypoints(const EditorState& state);

struct RouteTotals {
  double distanceM = 0.0;
  double ascentM = 0.0;
  double descentM = 0.0;
  double durationS = 0.0;
};
RouteTotals routeTotals(const EditorState& state);
// The box around the waypoints and the routed legs; none without waypoints.
std::optional<Bounds> planBounds(const EditorState& state);

}  // namespace crestova
