#pragma once
// Markers and sun marks shown on the elevation profile.

#include <cstdint>
#include <optional>
#include <string>

#include "geo/lng_lat.h"

namespace crestova {

struct ProfileMarker {
  LngLat position;
  std::string kind;  // a POI kind (kPoiKinds) or "waypoint"
  std::string name;
  std::optional<double> elevation;
  std::string osmId = {};  // "node/123456" for a point of interest, else empty
};

struct SunMarker {
  enum class Kind { Sunrise, Sunset };
  Kind kind = Kind::Sunrise;
  double cumDist = 0.0;    // metres along the track
  std::int64_t atMs = 0;   // the instant, epoch milliseconds
};

}  // namespace crestova
