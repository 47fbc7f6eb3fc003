/*
 * Describes the marker overlays as map layers and builds GeoJSON for waypoints, kilometre marks
 * and stage starts. An overlay pairs a source id with the layers reading from it and holds no
 * features itself. The two halves meet in the property names: what a feature function writes, the
 * layer expressions and the list of clickable layers refer to by the same name. Renaming a
 * property means changing all of them.
 */
#include "scene/marker_layers.h"

#include <cmath>

#include "i18n/translate.h"

namespace crestova::scene {

using nlohmann::json;

namespace {

// The stops are pairs of zoom and value, and the zooms must ascend, as the style's interpolate
// expression demands. Outside the first and last stop the end value holds.
json linearOverZoom(std::initializer_list<std::pair<double, double>> stops) {
  json ramp = json::array({"interpolate", json::array({"linear"}), json::array({"zoom"})});
  for (const auto& [zoom, value] : stops) {
    ramp.push_back(zoom);
    ramp.push_back(value);
  }
  return ramp;
}

// Shared by waypoints and kilometre pins so that they grow alike; zoom 12 gives 0.625, halfway
// between 0.55 and 0.7.
json markerIconSize() { return linearOverZoom({{6, 0.4}, {10, 0.55}, {14, 0.7}, {18, 0.9}}); }

// Longitude comes first, as GeoJSON requires.
json point(double lon, double lat) {
  return json{{"type", "Point"}, {"coordinates", json::array({lon, lat})}};
}

}  // namespace

// Topmost first, the reverse of the drawing order. It relies on every layer having a text `id`.
std::vector<std::string> MarkerOverlay::layerIdsForRemoval() const {
  std::vector<std::string> ids;
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) ids.push_back((*it)["id"].get<std::string>());
  return ids;
}

// Flags always show, while names give way: a name that would collide is dropped and its flag
// stays. Names have size 0 up to zoom 6 and grow to 10 at zoom 11. Unnamed waypoints carry no
// `name`, so the expression falls back to empty text.
MarkerOverlay waypointOverlay() {
  json layer{
      {"id", kWaypointLayer},
      {"type", "symbol"},
      {"source", kWaypointSource},
      {"layout",
       {{"icon-image", "waypoint-flag"},
        {"icon-size", markerIconSize()},
        {"icon-allow-overlap", true},
        {"icon-ignore-placement", true},
        {"text-field", json::array({"coalesce", json::array({"get", "name"}), ""})},
        {"text-size", linearOverZoom({{6, 0}, {11, 10}, {16, 12}})},
        {"text-offset", json::array({0, 1.4})},
        {"text-anchor", "top"},
        {"text-font", json::array({"Noto Sans Regular"})},
        {"text-allow-overlap", false},
        {"text-optional", true}}},
      {"paint", {{"text-color", "#fde68a"}, {"text-halo-color", "#0b1220"}, {"text-halo-width", 1.5}}}};
  return {kWaypointSource, {std::move(layer)}};
}

// The number sits centred on the pin and may overlap others just as the pin may, so neither
// appears without the other. `km` is a number and has to be turned into text for the label.
MarkerOverlay kmOverlay() {
  json layer{
      {"id", kKmLayer},
      {"type", "symbol"},
      {"source", kKmSource},
      {"layout",
       {{"icon-image", "km-pin"},
        {"icon-size", markerIconSize()},
        {"icon-allow-overlap", true},
        {"icon-ignore-placement", true},
        {"text-field", json::array({"to-string", json::array({"get", "km"})})},
        {"text-size", linearOverZoom({{6, 10}, {10, 12}, {14, 14}, {18, 17}})},
        {"text-font", json::array({"Noto Sans Bold"})},
        {"text-offset", json::array({0, 0})},
        {"text-anchor", "center"},
        {"text-allow-overlap", true},
        {"text-ignore-placement", true}}},
      {"paint", {{"text-color", "#0b1220"}, {"text-halo-color", "#ffffff"}, {"text-halo-width", 1.5}}}};
  return {kKmSource, {std::move(layer)}};
}

// The circle comes before the label, which would otherwise be hidden beneath it. Both keep the
// same size at every zoom.
MarkerOverlay stageOverlay() {
  json circle{{"id", kStageCircleLayer},
              {"type", "circle"},
              {"source", kStageSource},
              {"paint",
               {{"circle-radius", 12},
                {"circle-color", "#a78bfa"},
                {"circle-stroke-color", "#0b1220"},
                {"circle-stroke-width", 2}}}};
  json label{{"id", kStageLabelLayer},
             {"type", "symbol"},
             {"source", kStageSource},
             {"layout",
              {{"text-field", json::array({"get", "label"})},
               {"text-size", 11},
               {"text-font", json::array({"Noto Sans Regular"})},
               {"text-allow-overlap", true},
               {"text-ignore-placement", true}}},
             {"paint", {{"text-color", "#ffffff"}, {"text-halo-color", "#1f2937"}, {"text-halo-width", 1}}}};
  return {kStageSource, {std::move(circle), std::move(label)}};
}

MarkerOverlay flagOverlay() {
  json layer{
      {"id", kFlagLayer},
      {"type", "symbol"},
      {"source", kFlagSource},
      {"layout",
       {{"icon-image", "user-flag"},
        {"icon-size", linearOverZoom({{6, 0.5}, {12, 0.7}, {18, 0.95}})},
        {"icon-allow-overlap", true},
        {"icon-ignore-placement", true},
        {"text-field", json::array({"get", "title"})},
        {"text-size", linearOverZoom({{6, 0}, {11, 11}, {16, 13}})},
        {"text-offset", json::array({0, 1.4})},
        {"text-anchor", "top"},
        {"text-font", json::array({"Noto Sans Regular"})},
        {"text-allow-overlap", false},
        {"text-optional", true}}},
      {"paint", {{"text-color", "#a7f3d0"}, {"text-halo-color", "#0b1220"}, {"text-halo-width", 1.5}}}};
  return {kFlagSource, {std::move(layer)}};
}

MarkerOverlay photoOverlay() {
  json layer{{"id", kPhotoLayer},
             {"type", "symbol"},
             {"source", kPhotoSource},
             {"layout",
              {{"icon-image", "photo-pin"},
               {"icon-size", linearOverZoom({{6, 0.45}, {14, 0.7}, {18, 0.9}})},
               {"icon-allow-overlap", true},
               {"icon-ignore-placement", true}}}};
  return {kPhotoSource, {std::move(layer)}};
}

json featureCollection(json features) {
  return json{{"type", "FeatureCollection"}, {"features", std::move(features)}};
}

// Absent fields are left out rather than written as null, so a reader must expect any of these
// properties to be missing.
json waypointFeatures(const std::vector<Waypoint>& waypoints) {
  json features = json::array();
  for (const auto& w : waypoints) {
    json properties = json::object();
    if (w.name) properties["name"] = *w.name;
    if (w.description) properties["description"] = *w.description;
    if (w.sym) properties["sym"] = *w.sym;
    if (w.ele) properties["ele"] = *w.ele;
    features.push_back(json{{"type", "Feature"},
                            {"properties", std::move(properties)},
                            {"geometry", point(w.position.lon, w.position.lat)}});
  }
  return featureCollection(std::move(features));
}

// Places a mark at each multiple of `interval` metres by interpolating between the two points
// around it. With d = 0, 600, 1500 and an interval of 1000, the mark lies (1000 - 600) / 900 =
// 0.44 along the second segment and is labelled 1. The next target, 2000, is past the end.
json kmMarkerFeatures(const std::vector<Position>& c, const std::vector<double>& d, double interval) {
  json features = json::array();
  const std::size_t n = c.size();
  // Written as a negation so that NaN is refused too. An interval of 0 would never move the target
  // on.
  if (n < 2 || d.size() != n || !(interval > 0)) return featureCollection(std::move(features));
  const double total = d[n - 1];
  double target = interval;
  std::size_t m = 1;
  // A multiple that falls exactly on the end gets no mark: 5000 metres at 1000 give 1 to 4. The
  // cap bounds the output for a tiny interval on a long track.
  while (target < total && m < n && features.size() < kMostKmMarkers) {
    while (m < n && d[m] < target) ++m;
    if (m == n) break;
    const double span = d[m] - d[m - 1];
    const double f = (target - d[m - 1]) / (span == 0 ? 1 : span);
    const double lon = c[m - 1].lon + (c[m].lon - c[m - 1].lon) * f;
    const double lat = c[m - 1].lat + (c[m].lat - c[m - 1].lat) * f;
    features.push_back(json{{"type", "Feature"},
                            {"properties", {{"km", static_cast<long long>(std::llround(target / 1000))}}},
                            {"geometry", point(lon, lat)}});
    target += interval;
  }
  return featureCollection(std::move(features));
}

// Starts at the second stage, so none or one stage gives an empty collection. The label is
// translated here and stored in the feature; after a change of language the data must be built
// again.
json stageFeatures(const std::vector<Stage>& stages) {
  json features = json::array();
  for (std::size_t i = 1; i < stages.size(); ++i) {
    const Stage& s = stages[i];
    features.push_back(
        json{{"type", "Feature"},
             {"properties",
              {{"day", s.index},
               {"label", i18n::translate("stage.day_n_short", {{"n", std::to_string(s.index)}})}}},
             {"geometry", point(s.startCoord.lon, s.startCoord.lat)}});
  }
  return featureCollection(std::move(features));
}

// Stages are clickable through the circle alone, not the label layer. Each layer is listed with
// property names that must match those in its features.
const std::vector<ClickableLayer>& clickableLayers() {
  static const std::vector<ClickableLayer> layers{
      {kPoiLayer, {"id", "kind", "name", "ele", "osmId"}},
      {kWaypointLayer, {"name", "description", "ele"}},
      {kKmLayer, {"km"}},
      {kFlagLayer, {"id"}},
      {kStageCircleLayer, {"day"}},
      {kPhotoLayer, {"id"}},
  };
  return layers;
}

}  // namespace crestova::scene
