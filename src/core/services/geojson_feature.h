#pragma once
// The parts of a stored GeoJSON feature that the cache readers use, checked once for all of them.

#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace crestova {

struct FeatureParts {
  const nlohmann::json* coordinates = nullptr;  // the geometry's "coordinates", whatever its form
  const nlohmann::json* properties = nullptr;   // an object
};

// None unless the feature is an object with an object "geometry" holding "coordinates" and an
// object "properties".
std::optional<FeatureParts> featureParts(const nlohmann::json& feature);

// A GeoJSON position [lon, lat, ...] of finite numbers on the globe.
std::optional<std::pair<double, double>> positionOf(const nlohmann::json& position);

}  // namespace crestova
