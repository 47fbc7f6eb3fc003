#pragma once
// The base map of the fixture world, drawn from the relief: land cover by height band, lakes in
// hollows, roads along valleys and over passes, trails up to the lakes. GeoJSON for the styles.

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace crestova::fixture {

struct Lake {
  std::string name;
  double lon = 0.0;  // deepest point
  double lat = 0.0;
  double level = 0.0;                            // water surface, metres
  std::vector<std::pair<double, double>> shore;  // lon, lat; closed ring
};

// Lakes of the range, deterministic, a few kilometres apart.
std::vector<Lake> findLakes();

struct WorldFeatures {
  nlohmann::json landcover;  // polygons, "class": "forest", "meadow", "rock" or "glacier"
  nlohmann::json water;      // polygons, "class": "lake", "name"
  nlohmann::json roads;      // lines, "class": "primary" or "path"
};

// Takes a second or two; callers keep the result.
WorldFeatures buildWorldFeatures();

}  // namespace crestova::fixture
