#pragma once
// The map objects of outside data as data: the points of interest ("poi-src", "poi-layer", on top)
// and the road surfaces ("surface-src", "surface-layer", under the track's casing).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace crestova::scene {

inline constexpr const char* kPoiSource = "poi-src";
inline constexpr const char* kPoiLayer = "poi-layer";
inline constexpr const char* kSurfaceSource = "surface-src";
inline constexpr const char* kSurfaceLayer = "surface-layer";
inline constexpr const char* kSurfaceBelowLayer = "track-line-casing";

nlohmann::json poiLayer();
// Visibility "none" for no kinds; otherwise "visible" with a filter on the kinds.
nlohmann::json poiLayerFilter(const std::vector<std::string>& kinds);
bool poiLayerVisible(const std::vector<std::string>& kinds);

nlohmann::json surfaceLayer();

nlohmann::json geoJsonSource(nlohmann::json data);

}  // namespace crestova::scene
