#pragma once
// The map as the controller sees it: creation, style, terrain, the track's layers and the camera
// framing, and the map's notifications. Qt-free so the controller runs against fakes.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "geo/bounds.h"
#include "layout/screen_layout.h"
#include "track/track.h"

namespace crestova::app {

inline constexpr double kFitPaddingPx = 64;

class MapScene {
 public:
  virtual ~MapScene() = default;

  // Once; the map starts loading the style of styleId with the control labels of language.
  virtual void createMap(const std::string& styleId, const std::string& language) = 0;
  // A full reload of the style: every source and layer added is dropped, and a style load follows.
  virtual void setStyle(const std::string& styleId) = 0;
  virtual bool isStyleLoaded() const = 0;

  // DEM source, the hillshade where the style wants it, and terrain with the exaggeration.
  virtual void applyTerrain(double exaggeration, const std::string& styleId) = 0;
  virtual void updateTerrainExaggeration(double exaggeration) = 0;

  // Replaces any previous track layers: the three sources and five layers, the travelled line and
  // the head at the first point.
  virtual void addTrackLayers(const Track& track) = 0;
  virtual void removeTrackLayers() = 0;
  // The route line's "line-gradient"; none returns the plain colour. Only when the line exists.
  virtual void setTrackGradient(const std::optional<nlohmann::json>& gradient) = 0;
  // Frames the box: pitch 60, bearing 0, eased over 1200 ms.
  virtual void fitToTrack(const Bounds& bounds, double paddingPx = kFitPaddingPx) = 0;
  virtual bool hasLayer(const std::string& id) const = 0;
  // Where the page puts its own controls (zoom, compass, scale) and how large their buttons are.
  virtual void setControlInsets(const layout::MapControlInsets& insets) = 0;

  // Each registration adds a handler; handlers run in registration order.
  virtual void onStyleLoaded(std::function<void()> handler) = 0;
  virtual void onIdle(std::function<void()> handler) = 0;
  virtual void onMoveEnd(std::function<void()> handler) = 0;
};

}  // namespace crestova::app
