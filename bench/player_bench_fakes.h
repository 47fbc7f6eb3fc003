#pragma once
// What the player benchmarks drive the player with: a long winding mountain route, terrain of
// ridges and valleys everywhere, and a clock the benchmark moves.

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>

#include "core/player/monotonic_clock.h"
#include "core/player/terrain_probe.h"
#include "core/track/track.h"

namespace crestova::bench {

// Points about 7 m apart: 100,000 of them make some 700 km.
inline std::shared_ptr<const Track> windingRoute(std::size_t points) {
  auto t = std::make_shared<Track>();
  t->coordinates.reserve(points);
  double lon = 6.2;
  double lat = 45.5;
  for (std::size_t k = 0; k < points; ++k) {
    const double heading = 0.8 + 0.6 * std::sin(k / 900.0) + 0.3 * std::sin(k / 97.0);
    lon += 0.00009 * std::cos(heading);
    lat += 0.00006 * std::sin(heading);
    t->coordinates.push_back({lon, lat, 1500 + 900 * std::sin(k / 3000.0) + 40 * std::sin(k / 50.0)});
  }
  return t;
}

class RidgeTerrain : public TerrainProbe {
 public:
  std::optional<double> elevation(double lon, double lat) override {
    return 1600 + 1100 * std::sin(lon * 90) * std::cos(lat * 70) + 200 * std::sin(lon * 610 + lat * 430);
  }
};

class BenchClock : public MonotonicClock {
 public:
  double nowMs() const override { return now; }
  double now = 0;
};

}  // namespace crestova::bench
