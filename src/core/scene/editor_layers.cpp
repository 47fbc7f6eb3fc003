/*
 * Turns the route editor's state into GeoJSON and describes the layers that draw it. Waypoints and
 * segments go into separate collections, and the layers refer to them by source id and read the
 * feature properties written here. Each segment carries a `state`, and the segment layers filter
 * on it, so a leg changes its look when the data is built again, with no change to the layers. The
 * property names and state values must therefore agree between the data functions and the layer
 * list.
 */
#include "scene/editor_layers.h"

#include <algorithm>

namespace crestova {

namespace {

using json = nlohmann::json;

// A width or size that runs linearly between zooms 6, 14 and 18 and holds the end values outside
// them. With 2, 4.5 and 8, zoom 10 lies halfway to 14 and gives 3.25.
json overZoom(double at6, double at14, double at18) {
  return json::array({"interpolate", json::array({"linear"}), json::array({"zoom"}), 6, at6, 14, at14, 18, at18});
}

json featureCollection(json features) { return {{"type", "FeatureCollection"}, {"features", std::move(features)}}; }

// The value must be spelled exactly as editorSegmentsData writes it, or the layer matches nothing.
json stateIs(const char* value) { return json::array({"==", json::array({"get", "state"}), value}); }

json roundLine() { return {{"line-cap", "round"}, {"line-join", "round"}}; }

}  // namespace

json editorWaypointsData(const EditorState& state) {
  json features = json::array();
  for (std::size_t i = 0; i < state.waypoints.size(); ++i) {
    const auto& w = state.waypoints[i];
    features.push_back({{"type", "Feature"},
                        {"geometry", {{"type", "Point"}, {"coordinates", {w.lng, w.lat}}}},
                        {"properties", {{"id", w.id}, {"displayIndex", i + 1}}}});
  }
  return featureCollection(std::move(features));
}

// `index` is the position in state.segments, not in the output, so it still names the right
// segment when an earlier one is skipped.
json editorSegmentsData(const EditorState& state, const std::vector<std::size_t>& failed) {
  json features = json::array();
  for (std::size_t i = 0; i < state.segments.size(); ++i) {
    const auto& s = state.segments[i];
    json coordinates = json::array();
    json properties = {{"index", i}};
    // A loading segment is drawn straight even if it already holds a geometry. `failed` is
    // consulted only on this branch, so a routed segment listed there still comes out as "routed".
    if (s.loading || s.geometry.size() < 2) {
      const auto from = waypointIndex(state, s.fromId);
      const auto to = waypointIndex(state, s.toId);
      // Without both end waypoints there is no line to draw, so the segment is left out.
      if (!from || !to) continue;
      const auto& a = state.waypoints[*from];
      const auto& b = state.waypoints[*to];
      coordinates = {{a.lng, a.lat}, {b.lng, b.lat}};
      properties["state"] = std::find(failed.begin(), failed.end(), i) != failed.end() ? "failed" : "pending";
    } else {
      for (const auto& p : s.geometry) {
        // A third number appears only for points with an elevation; the line may mix both forms.
        coordinates.push_back(p.ele ? json::array({p.lon, p.lat, *p.ele}) : json::array({p.lon, p.lat}));
      }
      properties["state"] = "routed";
      properties["routing"] = s.routing == SegmentRouting::Straight ? "straight" : "auto";
    }
    features.push_back({{"type", "Feature"},
                        {"geometry", {{"type", "LineString"}, {"coordinates", std::move(coordinates)}}},
                        {"properties", std::move(properties)}});
  }
  return featureCollection(std::move(features));
}

// Routed legs are drawn twice, the dark casing first and the coloured line over it: at zoom 14, 8
// pixels under 4.5 leave an edge of 1.75 on each side. Waypoint circles and their numbers come
// last to stay above the lines.
std::vector<json> editorLayers() {
  const json lineColour = json::array({"case", json::array({"==", json::array({"get", "routing"}), "straight"}),
                                       "#f59e0b", "#fb923c"});
  return {
      {{"id", "editor-segments-casing"},
       {"type", "line"},
       {"source", kEditorSegmentsSourceId},
       {"filter", stateIs("routed")},
       {"layout", roundLine()},
       {"paint", {{"line-color", "#0b1220"}, {"line-width", overZoom(4, 8, 14)}, {"line-opacity", 0.55}}}},
      {{"id", kEditorSegmentsLineLayerId},
       {"type", "line"},
       {"source", kEditorSegmentsSourceId},
       {"filter", stateIs("routed")},
       {"layout", roundLine()},
       {"paint", {{"line-color", lineColour}, {"line-width", overZoom(2, 4.5, 8)}, {"line-opacity", 0.95}}}},
      {{"id", kEditorSegmentsPendingLayerId},
       {"type", "line"},
       {"source", kEditorSegmentsSourceId},
       {"filter", stateIs("pending")},
       {"layout", roundLine()},
       {"paint",
        {{"line-color", "#94a3b8"}, {"line-width", 3}, {"line-dasharray", {2, 2}}, {"line-opacity", 0.85}}}},
      // A leg whose routing failed: red and dashed, until a retry routes it.
      {{"id", kEditorSegmentsFailedLayerId},
       {"type", "line"},
       {"source", kEditorSegmentsSourceId},
       {"filter", stateIs("failed")},
       {"layout", roundLine()},
       {"paint",
        {{"line-color", "#ef4444"}, {"line-width", 3}, {"line-dasharray", {2, 2}}, {"line-opacity", 0.9}}}},
      {{"id", kEditorWaypointsLayerId},
       {"type", "circle"},
       {"source", kEditorWaypointsSourceId},
       {"paint",
        {{"circle-radius", overZoom(8, 12, 16)},
         {"circle-color", "#22d3ee"},
         {"circle-stroke-color", "#0b1220"},
         {"circle-stroke-width", 3},
         {"circle-opacity", 1}}}},
      {{"id", "editor-waypoints-number"},
       {"type", "symbol"},
       {"source", kEditorWaypointsSourceId},
       {"layout",
        {{"text-field", json::array({"to-string", json::array({"get", "displayIndex"})})},
         {"text-font", {"Noto Sans Bold"}},
         {"text-size", overZoom(10, 13, 16)},
         {"text-allow-overlap", true},
         {"text-ignore-placement", true},
         {"text-anchor", "center"}}},
       {"paint", {{"text-color", "#0b1220"}}}},
  };
}

// The exact reverse of the order in editorLayers. A layer added there needs its id here too, or it
// stays on the map.
std::vector<std::string> editorLayerIdsToRemove() {
  return {"editor-waypoints-number",     kEditorWaypointsLayerId,    kEditorSegmentsFailedLayerId,
          kEditorSegmentsPendingLayerId, kEditorSegmentsLineLayerId, "editor-segments-casing"};
}

}  // namespace crestova
