/*
 * Describes the points of interest and the road surfaces as style layers, with a helper that wraps
 * GeoJSON as a source. The point layer reads `kind`, `name` and `priority` from its features, and
 * the surface layer reads `category`, so the data set on the two sources must carry those names.
 */
#include "scene/outside_data_layers.h"

#include "services/surface_segment.h"

namespace crestova::scene {

using nlohmann::json;

namespace {

// The zooms must be given in ascending order, as the "interpolate" expression requires.
json zoomRamp(std::initializer_list<std::pair<double, double>> stops) {
  json ramp = json::array({"interpolate", json::array({"linear"}), json::array({"zoom"})});
  for (const auto& [zoom, value] : stops) {
    ramp.push_back(zoom);
    ramp.push_back(value);
  }
  return ramp;
}

}  // namespace

// The icon id is put together per feature: kind "hut" asks for "poi-hut", so each kind needs an
// icon registered under that name. Icons may not overlap here, and the sort key settles who wins:
// lower values are placed first, and a feature without a priority counts as 0.
json poiLayer() {
  return {{"id", kPoiLayer},
          {"type", "symbol"},
          {"source", kPoiSource},
          {"layout",
           {{"icon-image", json::array({"concat", "poi-", json::array({"get", "kind"})})},
            {"icon-size", zoomRamp({{6, 0.45}, {10, 0.6}, {14, 0.75}, {18, 0.95}})},
            {"icon-allow-overlap", false},
            {"icon-ignore-placement", false},
            {"symbol-sort-key", json::array({"coalesce", json::array({"get", "priority"}), 0})},
            {"text-field", json::array({"coalesce", json::array({"get", "name"}), ""})},
            {"text-size", zoomRamp({{6, 0}, {12, 10}, {16, 12}})},
            {"text-offset", json::array({0, 1.4})},
            {"text-anchor", "top"},
            {"text-font", json::array({"Noto Sans Regular"})},
            {"text-allow-overlap", false},
            {"text-optional", true}}},
          {"paint", {{"text-color", "#e2e8f0"}, {"text-halo-color", "#0b1220"}, {"text-halo-width", 1.5}}}};
}

bool poiLayerVisible(const std::vector<std::string>& kinds) { return !kinds.empty(); }

json poiLayerFilter(const std::vector<std::string>& kinds) {
  // "literal" is needed because a bare array would be read as an expression, with the first kind
  // as its operator.
  return json::array({"in", json::array({"get", "kind"}), json::array({"literal", kinds})});
}

json surfaceLayer() {
  json colour = json::array({"match", json::array({"get", "category"})});
  for (const auto& [category, hex] : surfaceColours()) {
    colour.push_back(category);
    colour.push_back(hex);
  }
  // A "match" expression must end with a fallback, which colours any category not paired above.
  colour.push_back(surfaceColour("other"));
  return {{"id", kSurfaceLayer},
          {"type", "line"},
          {"source", kSurfaceSource},
          {"layout", {{"line-cap", "round"}, {"line-join", "round"}}},
          {"paint",
           {{"line-color", colour},
            {"line-width", zoomRamp({{10, 1.5}, {14, 3.5}, {18, 6}})},
            {"line-opacity", 0.65}}}};
}

json geoJsonSource(json data) { return {{"type", "geojson"}, {"data", std::move(data)}}; }

}  // namespace crestova::scene
