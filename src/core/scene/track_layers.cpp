#include "scene/track_layers.h"

namespace crestova::scene {

using nlohmann::json;

namespace {

json coordinate(const Position& p) {
  json c = json::array({p.lon, p.lat});
  if (p.ele) c.push_back(*p.ele);
  return c;
}

json lineLayout() { return json{{"line-cap", "round"}, {"line-join", "round"}}; }

}  // namespace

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

json progressLineFeature(const std::vector<Position>& coords) {
  json line = json::array();
  if (coords.size() < 2) {
    if (!coords.empty()) {
      line.push_back(coordinate(coords.front()));
      line.push_back(coordinate(coords.front()));
    }
  } else {
    for (const auto& p : coords) line.push_back(coordinate(p));
  }
  return json{{"type", "Feature"},
              {"properties", json::object()},
              {"geometry", {{"type", "LineString"}, {"coordinates", std::move(line)}}}};
}

json headFeature(const Position& position) {
  return json{{"type", "Feature"},
              {"properties", json::object()},
              {"geometry", {{"type", "Point"}, {"coordinates", coordinate(position)}}}};
}

std::vector<SourceDefinition> trackSources(const Track& track) {
  const Position first = track.coordinates.empty() ? Position{} : track.coordinates.front();
  return {
      {kTrackSource, json{{"type", "geojson"}, {"data", trackFeature(track)}, {"lineMetrics", true}}},
      {kTrackProgressSource, json{{"type", "geojson"}, {"data", progressLineFeature({first})}}},
      {kTrackHeadSource, json{{"type", "geojson"}, {"data", headFeature(first)}}},
  };
}

std::vector<json> trackLayers() {
  return {
      json{{"id", "track-line-casing"},
           {"type", "line"},
           {"source", kTrackSource},
           {"layout", lineLayout()},
           {"paint", {{"line-color", "#0b1220"}, {"line-width", lineWidthRamp(7)}, {"line-opacity", 0.55}}}},
      json{{"id", kTrackLineLayer},
           {"type", "line"},
           {"source", kTrackSource},
           {"layout", lineLayout()},
           {"paint", {{"line-color", "#a78bfa"}, {"line-width", lineWidthRamp(3.5)}, {"line-opacity", 0.65}}}},
      json{{"id", "track-progress"},
           {"type", "line"},
           {"source", kTrackProgressSource},
           {"layout", lineLayout()},
           {"paint", {{"line-color", "#22d3ee"}, {"line-width", lineWidthRamp(5)}, {"line-opacity", 0.95}}}},
      json{{"id", "track-head-halo"},
           {"type", "circle"},
           {"source", kTrackHeadSource},
           {"paint",
            {{"circle-radius", 14}, {"circle-color", "#22d3ee"}, {"circle-opacity", 0.25}, {"circle-blur", 0.6}}}},
      json{{"id", "track-head"},
           {"type", "circle"},
           {"source", kTrackHeadSource},
           {"paint",
            {{"circle-radius", 6},
             {"circle-color", "#ffffff"},
             {"circle-stroke-color", "#22d3ee"},
             {"circle-stroke-width", 3}}}},
  };
}

const std::vector<std::string>& trackLayerIdsForRemoval() {
  static const std::vector<std::string> ids{"track-head", "track-head-halo", "track-progress", "track-line",
                                            "track-line-casing"};
  return ids;
}

const std::vector<std::string>& trackSourceIdsForRemoval() {
  static const std::vector<std::string> ids{kTrackSource, kTrackProgressSource, kTrackHeadSource};
  return ids;
}

}  // namespace crestova::scene
