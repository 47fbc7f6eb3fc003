/*
 * Draws the route editor's waypoints and segments on the map view and hands the page's gestures to
 * the editor. The adapter keeps the layer descriptions and the last data itself, so that after a
 * style change it can add the layers again and then send the data. One flag, set when the editor
 * layers are created and cleared when they are removed, gates gestures, data and area requests.
 * The visible area is a cached answer, asked for when the editor opens and again after each
 * reported camera move.
 */
#include "map/map_editor_adapter.h"

#include "codec/json_nesting.h"
#include "map/map_view.h"
#include "scene/editor_layers.h"

namespace crestova {

namespace {

nlohmann::json emptyCollection() {
  return {{"type", "FeatureCollection"}, {"features", nlohmann::json::array()}};
}

}  // namespace

MapEditorAdapter::MapEditorAdapter(MapView& view, QObject* parent)
    : QObject(parent), view_(view), waypoints_(emptyCollection()), segments_(emptyCollection()) {
  connect(&view_, &MapView::editorInput, this, &MapEditorAdapter::handle);
  // A new style has none of the editor's layers.
  connect(&view_, &MapView::styleLoaded, this, [this] {
    // layers_ is still filled after the editor has closed; without this check a style change would
    // bring its layers back.
    if (!on_) return;
    addLayers();
    // addLayers made the sources empty. Passing the members to themselves is harmless: the JSON
    // assignment copies its argument before it swaps.
    setEditorData(waypoints_, segments_);
  });
  connect(&view_, &MapView::moveEnd, this, [this] {
    if (on_) askArea();
  });
}

bool MapEditorAdapter::hasMap() const { return !view_.styleId().empty(); }

// Sources go first, since the renderer refuses a layer whose source it does not know. The view
// skips ids it already holds.
void MapEditorAdapter::addLayers() {
  for (const char* id : {kEditorWaypointsSourceId, kEditorSegmentsSourceId}) {
    view_.addSource(id, {{"type", "geojson"}, {"data", emptyCollection()}});
  }
  for (const auto& layer : layers_) view_.addLayer(layer);
}

// The sources start empty, and data given earlier is stored but not sent from here, so
// setEditorData has to follow for anything to show.
void MapEditorAdapter::createEditorLayers(const std::vector<nlohmann::json>& layers) {
  layers_ = layers;
  on_ = true;
  // Over terrain the renderer fades circles and labels it finds below its coarser mesh, which hides
  // waypoints lying in valleys; the plan is drawn on a flat map.
  view_.suspendTerrain(true);
  addLayers();
  view_.sendCommand("editorInput", {{"on", true}});
  askArea();
}

void MapEditorAdapter::setEditorData(const nlohmann::json& waypoints, const nlohmann::json& segments) {
  waypoints_ = waypoints;
  segments_ = segments;
  if (on_) view_.sendCommand("editorData", {{"waypoints", waypoints}, {"segments", segments}});
}

// Layers go before their sources, because the renderer does not give up a source that a layer
// still uses. The stored data is emptied so that a later session does not redraw the old route on
// a style change.
void MapEditorAdapter::removeEditorLayers(const std::vector<std::string>& layerIds) {
  on_ = false;
  view_.sendCommand("editorInput", {{"on", false}});
  for (const auto& id : layerIds) view_.removeLayer(id);
  view_.removeSource(kEditorWaypointsSourceId);
  view_.removeSource(kEditorSegmentsSourceId);
  view_.suspendTerrain(false);
  waypoints_ = emptyCollection();
  segments_ = emptyCollection();
}

void MapEditorAdapter::easeFlat(int durationMs) {
  CameraOptions flat;
  flat.pitch = 0;
  flat.bearing = 0;
  view_.easeTo(flat, durationMs);
}

void MapEditorAdapter::frameFlat(const Bounds& box, int durationMs) {
  // Room for the banner and search above, the profile and the editor's toolbar below.
  FitOptions options;
  options.padding = Padding{110, 64, 190, 64};
  // The cap matters for a tiny box: a route of one point would otherwise be framed as close as the
  // map can zoom.
  options.maxZoom = 15;
  options.pitch = 0;
  options.bearing = 0;
  options.durationMs = durationMs;
  view_.fitBounds(box, options);
}

void MapEditorAdapter::flyTo(double lng, double lat, double zoom, int durationMs) {
  view_.sendCommand("flyTo",
                    {{"center", {lng, lat}}, {"zoom", zoom}, {"pitch", 0}, {"duration", durationMs}});
}

// The answer comes later, so visibleArea() is empty until the first one. An answer that is no
// object, such as the null given when the renderer process dies, leaves the previous area in
// place.
void MapEditorAdapter::askArea() {
  view_.request("editorView", nlohmann::json::object(), [this](const nlohmann::json& answer) {
    if (!answer.is_object()) return;
    app::EditorMapArea area;
    area.centerLng = answer.value("lng", 0.0);
    area.centerLat = answer.value("lat", 0.0);
    area.zoom = answer.value("zoom", 0.0);
    area.west = answer.value("west", 0.0);
    area.south = answer.value("south", 0.0);
    area.east = answer.value("east", 0.0);
    area.north = answer.value("north", 0.0);
    area_ = area;
  });
}

// The page's gestures; one that does not read as expected is dropped (the page sends only these).
void MapEditorAdapter::handle(const QString& kind, const QString& argsJson) {
  // A gesture can still arrive after the editor has closed, or before setInput has named a
  // receiver.
  if (!input_ || !on_) return;
  const auto args = codec::parseJsonWithinLimit<nlohmann::json>(argsJson.toStdString());
  if (!args.is_object()) return;
  // at() throws on a missing key and get() on a wrong type. Both happen while the arguments are
  // built, so the editor is not called with half a gesture. An absent "pointer" reads as "mouse".
  try {
    if (kind == QLatin1String("mapClick")) {
      input_->onMapClick(args.at("lng").get<double>(), args.at("lat").get<double>(),
                         args.value("pointer", "mouse"));
    } else if (kind == QLatin1String("waypointClick")) {
      input_->onWaypointClick(args.at("id").get<std::string>());
    } else if (kind == QLatin1String("waypointDragEnd")) {
      input_->onWaypointDragEnd(args.at("id").get<std::string>(), args.at("lng").get<double>(),
                                args.at("lat").get<double>());
    } else if (kind == QLatin1String("segmentClick")) {
      const double index = args.at("index").get<double>();
      // Converting a negative double to an unsigned index is undefined, so it is stopped before
      // the cast; 2.0 becomes index 2.
      if (index < 0) return;
      input_->onSegmentClick(static_cast<std::size_t>(index), args.at("lng").get<double>(),
                             args.at("lat").get<double>(), args.value("pointer", "mouse"));
    }
  } catch (const nlohmann::json::exception&) {
    // a gesture without its numbers moves nothing
  }
}

}  // namespace crestova
