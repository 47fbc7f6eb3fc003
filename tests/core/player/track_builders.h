#pragma once
// Small synthetic tracks on the equator, where one metre east is a fixed step of longitude.

#include <memory>
#include <optional>
#include <vector>

#include "core/geo/haversine.h"
#include "core/track/track.h"

namespace crestova::test {

inline Position pos(double lon, double lat, std::optional<double> ele = std::nullopt) {
  return {lon, lat, ele};
}

// Metres per degree of longitude on the equator.
inline double metersPerDegree() { return haversineMeters(0, 0, 1, 0); }

// Points at the given distances east of (lon0, 0), with the given elevations (none where absent).
inline std::shared_ptr<const Track> trackEast(const std::vector<double>& meters,
                                              const std::vector<std::optional<double>>& elevations = {},
                                              double lon0 = 6.0) {
  auto track = std::make_shared<Track>();
  for (std::size_t k = 0; k < meters.size(); ++k) {
    Position p{lon0 + meters[k] / metersPerDegree(), 0.0, std::nullopt};
    if (k < elevations.size()) p.ele = elevations[k];
    track->coordinates.push_back(p);
  }
  return track;
}

inline std::shared_ptr<const std::vector<Position>> coordsOf(const std::shared_ptr<const Track>& track) {
  return {track, &track->coordinates};
}

}  // namespace crestova::test
