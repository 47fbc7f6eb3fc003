#pragma once
// The controller's map scene on the MapView: the track's sources and layers, the slope colouring,
// the framing of the track, and the map's notifications.

#include <QObject>
#include <QPoint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/map_scene.h"
#include "app/outside_data_map.h"

namespace crestova {

class MapView;

class MapSceneAdapter : public QObject, public app::MapScene, public app::OutsideDataMap {
  Q_OBJECT
 public:
  // view must outlive the adapter.
  explicit MapSceneAdapter(MapView& view, QObject* parent = nullptr);

  void createMap(const std::string& styleId, const std::string& language) override;
  void setStyle(const std::string& styleId) override;
  bool isStyleLoaded() const override;
  void applyTerrain(double exaggeration, const std::string& styleId) override;
  void updateTerrainExaggeration(double exaggeration) override;
  void addTrackLayers(const Track& track) override;
  void addTrackLayers(const Track& track, std::shared_ptr<const std::string> packedLine) override;
  void removeTrackLayers() override;
  void setTrackGradient(const std::optional<nlohmann::json>& gradient) override;
  void fitToTrack(const Bounds& bounds, double paddingPx = app::kFitPaddingPx) override;
  bool hasLayer(const std::string& id) const override;
  void setControlInsets(const layout::MapControlInsets& insets) override;
  void onStyleLoaded(std::function<void()> handler) override;
  void onIdle(std::function<void()> handler) override;
  void onMoveEnd(std::function<void()> handler) override;
  void loadMarkerImages(std::function<void()> done) override;
  void showOverlay(const scene::MarkerOverlay& overlay, const nlohmann::json& data, bool raise) override;
  void removeOverlay(const scene::MarkerOverlay& overlay) override;
  void setClickableLayers(const std::vector<scene::ClickableLayer>& layers) override;
  void onFeatureClick(std::function<void(const app::MapClick& click)> handler) override;
  void followPoint(std::optional<LngLat> at) override;
  void onFollowedPointMoved(std::function<void(int x, int y)> handler) override;
  void positionAt(int x, int y, std::function<void(std::optional<LngLat>)> done) override;
  void setGeoJsonLayer(const std::string& sourceId, const nlohmann::json& data, const nlohmann::json& layer,
                       const std::string& beforeLayer) override;
  void setLayerVisible(const std::string& layerId, bool visible) override;
  void setLayerFilter(const std::string& layerId, const nlohmann::json& filter) override;
  void removeGeoJsonLayer(const std::string& layerId, const std::string& sourceId) override;

  // A camera move the page does not report (the player's jumps) ends here, as the renderer's own
  // jump would end it: synchronously.
  void announceMoveEnd();
  // Told every exaggeration the terrain is given (the camera's terrain sampler follows it).
  void onExaggeration(std::function<void(double)> handler) { onExaggeration_ = std::move(handler); }
  // Told every box a track is framed to, before the camera flies there.
  void onFit(std::function<void(const Bounds&)> handler) { onFit_ = std::move(handler); }

 private:
  using Handlers = std::vector<std::function<void()>>;
  static void run(const Handlers& handlers);
  void reportClick(double lon, double lat, double x, double y, const QString& featuresJson);
  // Where the map's top left corner lies in its window: clicks and popups speak window pixels.
  QPoint mapOffset() const;

  MapView& view_;
  Handlers styleLoaded_;
  Handlers idle_;
  Handlers moveEnd_;
  std::function<void(double)> onExaggeration_;
  std::function<void(const Bounds&)> onFit_;
  std::set<std::string> registeredIcons_;  // since the current style was set
  std::vector<std::function<void(const app::MapClick&)>> featureClick_;
};

}  // namespace crestova
