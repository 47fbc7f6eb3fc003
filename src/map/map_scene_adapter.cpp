/*
 * Turns the controller's scene calls into MapView calls and passes the view's notifications on to
 * registered handlers. Adding a track first clears the previous one, then adds the source, the
 * layers that draw from it and the head marker. Changes to a single layer are made only if the
 * layer exists, since a change of style can take it away. Handlers for style, idle and move-end
 * notifications stay registered for the adapter's lifetime.
 */
#include "map/map_scene_adapter.h"

#include "map/map_view.h"
#include "scene/line_coordinates.h"
#include "scene/track_layers.h"

namespace crestova {

namespace {

// Both ways of framing in fitToTrack use these values, so they end at the same tilt, with north
// up, after the same time in milliseconds.
constexpr double kFitPitch = 60;
constexpr double kFitBearing = 0;
constexpr double kFitDurationMs = 1200;

}  // namespace

MapSceneAdapter::MapSceneAdapter(MapView& view, QObject* parent) : QObject(parent), view_(view) {
  // The lists are read when the signal fires, so handlers registered after construction run too.
  connect(&view_, &MapView::styleLoaded, this, [this] { run(styleLoaded_); });
  connect(&view_, &MapView::idle, this, [this] { run(idle_); });
  connect(&view_, &MapView::moveEnd, this, [this] { run(moveEnd_); });
  connect(&view_, &MapView::clicked, this, &MapSceneAdapter::reportClick);
}

void MapSceneAdapter::run(const Handlers& handlers) {
  // A handler may register another one; run those registered so far.
  const Handlers current = handlers;
  // Walking the copy also keeps the loop valid: a push_back from inside a handler could reallocate
  // the original vector.
  for (const auto& handler : current) handler();
}

void MapSceneAdapter::createMap(const std::string& styleId, const std::string& language) {
  view_.createMap(styleId, language);
}

void MapSceneAdapter::setStyle(const std::string& styleId) {
  // Cleared before the view is told, so a loadMarkerImages call made in answer to the new style
  // registers the icons again.
  registeredIcons_.clear();  // the new style has no images
  view_.setStyle(styleId);
}

bool MapSceneAdapter::isStyleLoaded() const { return view_.isStyleLoaded(); }

void MapSceneAdapter::applyTerrain(double exaggeration, const std::string& styleId) {
  view_.applyTerrain(exaggeration, styleId);
  // One handler at most is held, and it may be unset. It hears the value after the view has been
  // given it.
  if (onExaggeration_) onExaggeration_(exaggeration);
}

void MapSceneAdapter::updateTerrainExaggeration(double exaggeration) {
  view_.updateTerrainExaggeration(exaggeration);
  if (onExaggeration_) onExaggeration_(exaggeration);
}

void MapSceneAdapter::addTrackLayers(const Track& track) {
  // Packs the coordinates during this call; a caller that already has the bytes uses the other
  // overload.
  addTrackLayers(track, std::make_shared<const std::string>(scene::packLineCoordinates(track.coordinates)));
}

void MapSceneAdapter::addTrackLayers(const Track& track, std::shared_ptr<const std::string> packedLine) {
  // The ids are the same for every track, so what an earlier one left must go before they are
  // added again.
  removeTrackLayers();
  // The line's coordinates go as bytes: a JSON text of a long recording would hold up the window
  // for seconds on its way to the page.
  nlohmann::json properties = nlohmann::json::object();
  if (track.name) properties["name"] = *track.name;
  // A null pointer is allowed and means the line is packed now. The bytes are moved into the
  // view's call below, so packedLine must not be used after it.
  if (!packedLine) packedLine = std::make_shared<const std::string>(scene::packLineCoordinates(track.coordinates));
  view_.addLineSource(scene::kTrackSource, std::move(packedLine), properties, true);
  for (const auto& layer : scene::trackLayers()) view_.addLayer(layer);
  // front() on an empty vector is undefined, so a track without points puts its marker at a
  // default Position.
  const Position first = track.coordinates.empty() ? Position{} : track.coordinates.front();
  view_.addMarker(scene::kTrackHeadMarker, scene::markerElementJson(scene::headMarkerElement()), first.lon,
                  first.lat);
}

// Each layer and source is looked up before its removal, so this may run with no track on the map
// or after a new style has dropped them. Layers go first because they draw from the sources.
void MapSceneAdapter::removeTrackLayers() {
  view_.removeMarker(scene::kTrackHeadMarker);
  for (const auto& id : scene::trackLayerIdsForRemoval()) {
    if (view_.hasLayer(id)) view_.removeLayer(id);
  }
  for (const auto& id : scene::trackSourceIdsForRemoval()) {
    if (view_.hasSource(id)) view_.removeSource(id);
  }
}

void MapSceneAdapter::setTrackGradient(const std::optional<nlohmann::json>& gradient) {
  // Without the line layer the gradient is dropped, not kept for later: it has to be set again
  // once the track's layers are back.
  if (!view_.hasLayer(scene::kTrackLineLayer)) return;
  // null unsets the property: the plain colour returns.
  view_.setPaintProperty(scene::kTrackLineLayer, "line-gradient",
                         gradient ? *gradient : nlohmann::json(nullptr));
}

void MapSceneAdapter::fitToTrack(const Bounds& bounds, double paddingPx) {
  if (onFit_) onFit_(bounds);
  FitOptions options;
  options.padding = Padding{paddingPx, paddingPx, paddingPx, paddingPx};
  options.pitch = kFitPitch;
  options.bearing = kFitBearing;
  MapView* view = &view_;  // the query dies with the view
  // Asks for the camera that frames the box and then eases to it, which lets the move set the
  // elevation to 0. If no camera comes back, the same box, padding and angles go to fitBounds,
  // which finds the framing itself.
  view_.queryCameraForBounds(bounds, options,
                             [view, bounds, options](const std::optional<MapCamera>& camera) {
                               if (!camera) {
                                 FitOptions animated = options;
                                 animated.durationMs = kFitDurationMs;
                                 view->fitBounds(bounds, animated);
                                 return;
                               }
                               CameraOptions target;
                               target.lon = camera->lon;
                               target.lat = camera->lat;
                               target.zoom = camera->zoom;
                               target.bearing = kFitBearing;
                               target.pitch = kFitPitch;
                               target.elevation = 0;
                               view->easeTo(target, kFitDurationMs);
                             });
}

bool MapSceneAdapter::hasLayer(const std::string& id) const { return view_.hasLayer(id); }

void MapSceneAdapter::setControlInsets(const layout::MapControlInsets& insets) {
  view_.setControlInsets(insets);
}

void MapSceneAdapter::onStyleLoaded(std::function<void()> handler) {
  styleLoaded_.push_back(std::move(handler));
}

void MapSceneAdapter::onIdle(std::function<void()> handler) { idle_.push_back(std::move(handler)); }

void MapSceneAdapter::onMoveEnd(std::function<void()> handler) { moveEnd_.push_back(std::move(handler)); }

void MapSceneAdapter::announceMoveEnd() { run(moveEnd_); }

// Outside data overlays: the source is fed anew when it exists, created with its layer otherwise.
void MapSceneAdapter::setGeoJsonLayer(const std::string& sourceId, const nlohmann::json& data,
                                      const nlohmann::json& layer, const std::string& beforeLayer) {
  // Source and layer are checked separately, so if only one of them is missing, only that one is
  // created. Feeding an existing source leaves its layers where they are in the stack.
  if (view_.hasSource(sourceId)) {
    view_.setSourceData(sourceId, data);
  } else {
    view_.addSource(sourceId, nlohmann::json{{"type", "geojson"}, {"data", data}});
  }
  const std::string layerId = layer.value("id", std::string());
  // An existing layer is left as it is: a changed definition or another beforeLayer has no effect
  // until the layer has been removed.
  if (!view_.hasLayer(layerId)) view_.addLayer(layer, beforeLayer);
}

void MapSceneAdapter::setLayerVisible(const std::string& layerId, bool visible) {
  // Visibility is a layout property with two text values, not a boolean.
  if (view_.hasLayer(layerId)) view_.setLayoutProperty(layerId, "visibility", visible ? "visible" : "none");
}

void MapSceneAdapter::setLayerFilter(const std::string& layerId, const nlohmann::json& filter) {
  // A filter for a layer that is not there is ignored and not remembered.
  if (view_.hasLayer(layerId)) view_.setFilter(layerId, filter);
}

void MapSceneAdapter::removeGeoJsonLayer(const std::string& layerId, const std::string& sourceId) {
  // The layer goes first, as it draws from the source. Each is checked by itself, so a
  // half-present pair is cleared too.
  if (view_.hasLayer(layerId)) view_.removeLayer(layerId);
  if (view_.hasSource(sourceId)) view_.removeSource(sourceId);
}

}  // namespace crestova
