/*
 * Checks stored GeoJSON before its values are used: featureParts finds a feature's coordinates and
 * properties, and positionOf reads a single position. Both give none for a wrong form instead of
 * throwing.
 */
#include "services/geojson_feature.h"

#include <cmath>

#include "services/overpass_elements.h"

namespace crestova {

using nlohmann::json;

std::optional<FeatureParts> featureParts(const json& feature) {
  if (!feature.is_object()) return std::nullopt;
  const auto geometry = feature.find("geometry");
  const auto properties = feature.find("properties");
  if (geometry == feature.end() || !geometry->is_object() || properties == feature.end() ||
      !properties->is_object())
    return std::nullopt;
  const auto coordinates = geometry->find("coordinates");
  if (coordinates == geometry->end()) return std::nullopt;
  // These point into the caller's JSON, so they hold only while it lives unchanged.
  return FeatureParts{&*coordinates, &*properties};
}

std::optional<std::pair<double, double>> positionOf(const json& position) {
  if (!position.is_array() || position.size() < 2 || !position[0].is_number() || !position[1].is_number())
    return std::nullopt;
  const double lon = position[0].get<double>();
  const double lat = position[1].get<double>();
  // Further numbers, such as a height, are ignored.
  if (!onGlobe(lon, lat)) return std::nullopt;
  return std::make_pair(lon, lat);
}

}  // namespace crestova
