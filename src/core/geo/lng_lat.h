#pragma once
// A bare [longitude, latitude] pair in degrees.

namespace crestova {

struct LngLat {
  double lon = 0.0;
  double lat = 0.0;

  friend bool operator==(const LngLat&, const LngLat&) = default;
};

}  // namespace crestova
