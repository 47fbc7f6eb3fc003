#pragma once
// A point on the ground as a track holds it.

#include <cmath>
#include <optional>

namespace crestova {

// [longitude, latitude] or [longitude, latitude, elevation], degrees and metres.
struct Position {
  double lon = 0.0;
  double lat = 0.0;
  std::optional<double> ele;

  friend bool operator==(const Position&, const Position&) = default;
};

// Heights a point can have: from below the deepest sea floor to the edge of space. A number outside
// is no height at all; kept, 1e308 overflows the climb and stretches every chart of the track.
inline constexpr double kLowestElevationMeters = -12000.0;
inline constexpr double kHighestElevationMeters = 100000.0;

// meters when it is such a height, else none.
inline std::optional<double> plausibleElevation(std::optional<double> meters) {
  if (!meters || !(*meters >= kLowestElevationMeters && *meters <= kHighestElevationMeters))
    return std::nullopt;
  return meters;
}

}  // namespace crestova
