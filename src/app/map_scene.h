#pragma once
// The map as the controller sees it: creation, style, terrain, the track's layers and the camera
// framing, and the map's notifications. Qt-free so the controller runs against fakes.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "geo/bounds.h"
#include "geo/lng_lat.h"
#include "layout/screen_layout.h"
#include "scene/marker_layers.h"
#include "track/track.h"

namespace crestova::app {

inline constexpr double kFitPaddingPx = 64;

// A feature of a clickable layer under a click, with only the properties its card needs.
struct ClickedFeature {
  std::string layer;
  nlohmann::json properties = nlohmann::json::object();
};

// A primary click on the map: the map position, the point in window pixels, the features top first.
struct MapClick {
  LngLat at;
  int x = 0;
  int y = 0;
  std::vector<ClickedFeature> features;
};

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
  // The same with the line's coordinates already packed (scene::packLineCoordinates), as the loader
  // does off the event thread for a long track.
  virtual void addTrackLayers(const Track& track, std::shared_ptr<const std::string> packedLine) {
    (void)packedLine;
    addTrackLayers(track);
  }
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

  // --- Markers
  // Registers the icons of the marker set the current style does not have yet; done runs once each
  // one was registered or failed.
  virtual void loadMarkerImages(std::function<void()> done) = 0;
  // The overlay's source data replaced when the source exists (its layers raised to the top when
  // raise), else the source and its layers added on top.
  virtual void showOverlay(const scene::MarkerOverlay& overlay, const nlohmann::json& data, bool raise) = 0;
  // Its layers and source, where present.
  virtual void removeOverlay(const scene::MarkerOverlay& overlay) = 0;
  // Clicks report these layers' features, and the pointer is a hand over them.
  virtual void setClickableLayers(const std::vector<scene::ClickableLayer>& layers) = 0;
  virtual void onFeatureClick(std::function<void(const MapClick& click)> handler) = 0;
  // After every camera move the map tells where this position is drawn (window pixels), until
  // followed no more (none).
  virtual void followPoint(std::optional<LngLat> at) = 0;
  virtual void onFollowedPointMoved(std::function<void(int x, int y)> handler) = 0;
  // The map position under a window point; none while the map cannot tell.
  virtual void positionAt(int x, int y, std::function<void(std::optional<LngLat>)> done) = 0;
};

}  // namespace crestova::app
