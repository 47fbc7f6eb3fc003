#pragma once
// Turning a loaded track into a few editable waypoints: Douglas-Peucker in metres, with the tolerance
// doubled until few enough positions remain.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "geo/position.h"

namespace crestova {

// Metres from p to the chord a-b in a local plane at the chord's mean latitude.
double chordDistanceMeters(const Position& p, const Position& a, const Position& b);
// Indices of the kept positions, in track order; the ends are always kept.
std::vector<std::size_t> simplifyTrack(const std::vector<Position>& positions, double toleranceM);

inline constexpr double kDefaultSimplifyToleranceM = 300.0;
inline constexpr double kMaxSimplifyToleranceM = 100000.0;

// An editor state whose waypoints are the simplified track, joined by unrouted segments.
EditorState waypointsFromTrack(const std::vector<Position>& positions, const std::string& profile,
                               std::optional<double> initialToleranceM, std::size_t maxCount,
                               const WaypointIdSource& newId);

}  // namespace crestova
