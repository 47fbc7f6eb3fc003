/*
 * Describes the track as MapLibre JSON, with one GeoJSON source feeding three stacked line layers.
 * Progress is shown by replacing the top layer's line-gradient with a new travelledGradient, which
 * depends on the source's line metrics. The head is not a layer but a set of element styles. The
 * removal lists run top-down and layers first, because MapLibre refuses to remove a source that a
 * layer still uses.
 */
#include "scene/track_layers.h"

#include <algorithm>
#include <cmath>

namespace crestova::scene {

using nlohmann::json;

namespace {

// Shared by the gradient and the ring of the head dot, so the two match.
constexpr const char* kTravelledColor = "#22d3ee";

json coordinate(const Position& p) {
  json c = json::array({p.lon, p.lat});
  // An unknown height is left out rather than written as 0, which would read as sea level.
  if (p.ele) c.push_back(*p.ele);
  return c;
}

json lineLayout() { return json{{"line-cap", "round"}, {"line-join", "round"}}; }

}  // namespace

// The stops alternate zoom and width: w = 5 gives 3.5 px at zoom 4, 5 at 10, 6.5 at 14, 11 at 18
// and 15 at 22. Outside those zooms the nearest stop's width holds.
json lineWidthRamp(double w) {
  return json::array({"interpolate", json::array({"exponential", 1.4}), json::array({"zoom"}), 4, 0.7 * w, 10,
                      w, 14, 1.3 * w, 18, 2.2 * w, 22, 3 * w});
}

json trackFeature(const Track& track) {
  json coords = json::array();
  for (const auto& p : track.coordinates) coords.push_back(coordinate(p));
  json properties = json::object();
  if (track.name) properties["name"] = *track.name;
  return json{{"type", "Feature"},
              {"properties", std::move(properties)},
              {"geometry", {{"type", "LineString"}, {"coordinates", std::move(coords)}}}};
}

json travelledGradient(double fraction) {
  // Rounded so the per-frame text stays short; 1e-7 of a 1000 km line is 10 cm.
  const double f = std::round(std::clamp(fraction, 0.0, 1.0) * 1e7) / 1e7;
  // A step switches at f itself, so f = 0 is transparent from the first point on and shows
  // nothing.
  return json::array({"step", json::array({"line-progress"}), kTravelledColor, f, "transparent"});
}

std::vector<SourceDefinition> trackSources(const Track& track) {
  // Line metrics give line-progress, which both the slope colouring and the travelled part use.
  return {{kTrackSource, json{{"type", "geojson"}, {"data", trackFeature(track)}, {"lineMetrics", true}}}};
}

// The casing is 7 px wide under a 3.5 px line at zoom 10, which leaves a dark edge of 1.75 px on
// each side.
std::vector<json> trackLayers() {
  return {
      json{{"id", "track-line-casing"},
           {"type", "line"},
           {"source", kTrackSource},
           {"layout", lineLayout()},
           {"paint", {{"line-color", "#0b1220"}, {"line-width", lineWidthRamp(7)}, {"line-opacity", 0.55}}}},
      json{
          {"id", kTrackLineLayer},
          {"type", "line"},
          {"source", kTrackSource},
          {"layout", lineLayout()},
          {"paint", {{"line-color", "#a78bfa"}, {"line-width", lineWidthRamp(3.5)}, {"line-opacity", 0.65}}}},
      json{{"id", kTrackProgressLayer},
           {"type", "line"},
           {"source", kTrackSource},
           {"layout", lineLayout()},
           {"paint",
            {{"line-gradient", travelledGradient(0)},
             {"line-width", lineWidthRamp(5)},
             {"line-opacity", 0.95}}}},
  };
}

MarkerElement headMarkerElement() {
  // Halo: radius 14, cyan at 0.25 fading over its outer 60 %. Dot: radius 6, white, 3 px cyan ring.
  const std::string centred =
      "position:absolute;left:50%;top:50%;transform:translate(-50%,-50%);border-radius:50%;";
  // With content-box the border lies outside the 12 px, so the dot measures 18 px across. Ignoring
  // pointer events lets drags reach the map below.
  return MarkerElement{
      "width:28px;height:28px;pointer-events:none;",
      {centred + "width:28px;height:28px;"
                 "background:radial-gradient(circle,rgba(34,211,238,0.25) 40%,rgba(34,211,238,0) 100%);",
       centred + "box-sizing:content-box;width:12px;height:12px;background:#ffffff;border:3px solid " +
           kTravelledColor + ";"}};
}

json markerElementJson(const MarkerElement& element) {
  return json{{"style", element.style}, {"children", element.childStyles}};
}

// A layer added to trackLayers needs its id here too, or it would keep the source in use.
const std::vector<std::string>& trackLayerIdsForRemoval() {
  static const std::vector<std::string> ids{kTrackProgressLayer, kTrackLineLayer, "track-line-casing"};
  return ids;
}

const std::vector<std::string>& trackSourceIdsForRemoval() {
  static const std::vector<std::string> ids{kTrackSource};
  return ids;
}

}  // namespace crestova::scene
