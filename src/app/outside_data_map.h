#pragma once
// The map as the outside data overlays need it: GeoJSON layers created once and fed anew, shown,
// hidden, filtered and removed. Implemented by the map scene adapter and by fakes in tests.

#include <nlohmann/json.hpp>
#include <string>

namespace crestova::app {

class OutsideDataMap {
 public:
  virtual ~OutsideDataMap() = default;
  // Replaces the source's data when it exists; otherwise adds the source with the data and the layer,
  // below `beforeLayer` when that is given and exists, else on top.
  virtual void setGeoJsonLayer(const std::string& sourceId, const nlohmann::json& data,
                               const nlohmann::json& layer, const std::string& beforeLayer) = 0;
  // Nothing happens when the layer does not exist.
  virtual void setLayerVisible(const std::string& layerId, bool visible) = 0;
  virtual void setLayerFilter(const std::string& layerId, const nlohmann::json& filter) = 0;
  // Removes the layer and its source when present.
  virtual void removeGeoJsonLayer(const std::string& layerId, const std::string& sourceId) = 0;
};

}  // namespace crestova::app
