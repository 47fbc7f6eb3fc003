// The map view's part in the markers: icon registration, raising layers, and the clickable layers.

#include "map/map_view.h"

namespace crestova {

// Shares the command queue with addImage, so the question reaches the page after the images sent
// before it.
void MapView::whenImagesAdded(std::function<void()> done) {
  query("images", [done = std::move(done)](const nlohmann::json&) { done(); });
}

void MapView::moveLayer(const std::string& id) {
  // Checks the record of the current style, so a layer dropped by setStyle sends nothing.
  if (layers_.count(id) == 0) return;
  send("moveLayer", {{"id", id}});
}

void MapView::followPoint(const std::optional<LngLat>& at) {
  // None is sent as null, which ends the reports.
  send("followPoint", {{"at", at ? nlohmann::json::array({at->lon, at->lat}) : nlohmann::json()}});
}

void MapView::setInteractiveLayers(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& layers) {
  // ids keeps the caller's order, while properties maps each id to its names: {"a", {"x"}} gives
  // ["a"] and {"a": ["x"]}.
  nlohmann::json ids = nlohmann::json::array();
  nlohmann::json properties = nlohmann::json::object();
  for (const auto& [id, names] : layers) {
    ids.push_back(id);
    properties[id] = names;
  }
  send("interactiveLayers", {{"ids", ids}, {"properties", properties}});
}

}  // namespace crestova
