#pragma once
// Straight test tracks along a parallel, with elevations given per point.

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include "track/track.h"

namespace crestova::testing {

// Degrees of longitude covering `metres` at latitude lat on the haversine sphere.
inline double lonDegreesFor(double metres, double lat) {
  return metres / (6371008.8 * std::cos(lat * std::numbers::pi / 180.0)) * 180.0 / std::numbers::pi;
}

// n points evenly spread over lengthMetres eastwards from (lon0, lat); elevation(i) per point.
inline Track straightTrack(int n, double lengthMetres, std::function<std::optional<double>(int)> elevation,
                           double lon0 = 11.0, double lat = 46.0) {
  Track track;
  const double span = lonDegreesFor(lengthMetres, lat);
  for (int i = 0; i < n; ++i) {
    track.coordinates.push_back(
        {lon0 + (n > 1 ? span * i / (n - 1) : 0.0), lat, elevation ? elevation(i) : std::nullopt});
  }
  return track;
}

}  // namespace crestova::testing
