#pragma once
// The one map of the application: a web view running MapLibre GL, driven from C++.
// Decisions (styles, terrain, layer definitions, camera) are made here or by the caller; the page
// only executes commands and reports the map's events. Commands sent before the map exists are
// kept and sent, in order, once it does.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "geo/lng_lat.h"
#include "layout/screen_layout.h"
#include "map/frame_commands.h"
#include "map/map_bridge.h"
#include "scene/camera_options.h"
#include "scene/trackpad_gesture.h"
#include "services/http_client.h"
#include "services/service_hosts.h"

class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

namespace crestova {

class AppSchemeHandler;
class MapPage;

struct MapCamera {
  double lon = 0, lat = 0, zoom = 0, bearing = 0, pitch = 0;
};

class MapView : public QWidget, private MapBridgeListener {
  Q_OBJECT
 public:
  // Registers the application's URL scheme; call once before the QApplication is created.
  static void registerUrlScheme();

  // Service requests of the map go through http (with the tile cache in front, if the caller put
  // it there); http must outlive the view.
  explicit MapView(HttpClient& http, QWidget* parent = nullptr);
  MapView(HttpClient& http, ServiceHosts hosts, QWidget* parent = nullptr);
  ~MapView() override;

  // Creates the map with the style of styleId and the control labels of language. Once only.
  void createMap(const std::string& styleId, const std::string& language);
  // Replaces the style as a full reload: every source, layer and image added is dropped.
  void setStyle(const std::string& styleId);
  const std::string& styleId() const { return styleId_; }
  // True from "style.load" until the next setStyle.
  bool isStyleLoaded() const { return styleLoaded_; }

  // DEM source, hillshade (for the styles that want it) and terrain; the camera centre is no
  // longer clamped to the ground.
  void applyTerrain(double exaggeration, const std::string& styleId);
  // Only when the DEM source exists; otherwise the next applyTerrain brings the value.
  void updateTerrainExaggeration(double exaggeration);
  // Suspended, the map is drawn flat; the terrain setting is kept and comes back when resumed.
  void suspendTerrain(bool suspended);
  // Caps the render resolution at 1.25 while the player animates, restores it otherwise.
  void setPlaybackPixelRatio(bool playing);
  // Where the page puts its own controls and how large their buttons are; sent only when they differ
  // from what the page has.
  void setControlInsets(const layout::MapControlInsets& insets);

  // Sources and layers; adding an existing id or removing a missing one does nothing.
  void addSource(const std::string& id, const nlohmann::json& definition);
  void removeSource(const std::string& id);
  void setSourceData(const std::string& id, const nlohmann::json& data);
  // A GeoJSON source holding one line feature whose coordinates come packed
  // (scene::packLineCoordinates); the page fetches them before it runs any later command.
  void addLineSource(const std::string& id, std::shared_ptr<const std::string> packedCoordinates,
                     const nlohmann::json& properties, bool lineMetrics);
  void addLayer(const nlohmann::json& layer, const std::string& beforeId = {});
  void removeLayer(const std::string& id);
  void setPaintProperty(const std::string& layerId, const std::string& name, const nlohmann::json& value);
  // The travelled part of the track's line, up to `fraction` of its length.
  void setTravelledLine(double fraction);
  void setLayoutProperty(const std::string& layerId, const std::string& name, const nlohmann::json& value);
  void setFilter(const std::string& layerId, const nlohmann::json& filter);
  // What was added through this view since the current style was set.
  bool hasSource(const std::string& id) const { return sources_.count(id) > 0; }
  bool hasLayer(const std::string& id) const { return layers_.count(id) > 0; }
  void addImage(const std::string& id, const QImage& image, double pixelRatio = 1.0);
  void removeImage(const std::string& id);
  // Once every image sent so far has been added or has failed to decode.
  void whenImagesAdded(std::function<void()> done);
  // To the top of the layer stack.
  void moveLayer(const std::string& id);

  void jumpTo(const CameraOptions& camera);
  void easeTo(const CameraOptions& camera, double durationMs);
  void fitBounds(const Bounds& bounds, const FitOptions& options = {});

  // Markers: page elements placed at a position, moved at once (no trip through the map's worker).
  void addMarker(const std::string& id, const nlohmann::json& element, double lon, double lat);
  void moveMarker(const std::string& id, double lon, double lat);
  void removeMarker(const std::string& id);
  bool hasMarker(const std::string& id) const { return markers_.count(id) > 0; }
  // A jump the page does not report as "moveend"; the caller announces its own moves.
  void jumpQuietly(const CameraOptions& camera, bool yieldToFlight = false);
  // The renderer's camera for the bounds (center and zoom), or none when it finds no camera.
  void queryCameraForBounds(const Bounds& bounds, const FitOptions& options,
                            std::function<void(const std::optional<MapCamera>&)> done);

  // Layers whose features are reported with clicks and context menus.
  // The page reports where this point is drawn after every camera move; none stops the reports.
  void followPoint(const std::optional<LngLat>& at);
  void setInteractiveLayers(const std::vector<std::string>& layerIds);
  // The same, each layer's features reported with only the named properties.
  void setInteractiveLayers(const std::vector<std::pair<std::string, std::vector<std::string>>>& layers);
  // While on, frameTick is emitted once per display frame.
  void setFrameTicks(bool on);

  // Answered later; an empty list / none when the map has no style yet.
  void queryLayerIds(std::function<void(const QStringList&)> done);
  // The terrain's exaggeration, none without terrain.
  void queryTerrainExaggeration(std::function<void(std::optional<double>)> done);
  // The page's box of the first element matching a CSS selector (CSS pixels), with the page's height.
  struct PageBox {
    double x = 0, y = 0, width = 0, height = 0, pageHeight = 0;
  };
  void queryPageBox(const std::string& selector, std::function<void(std::optional<PageBox>)> done);
  // Terrain height in metres at a position, exaggeration included; none where no terrain tile
  // is loaded.
  void queryTerrainElevation(double lon, double lat, std::function<void(std::optional<double>)> done);
  // Once everything sent so far is loaded and drawn (the next "idle" after a forced frame).
  void whenIdle(std::function<void()> done);
  // Any question the page answers (bridge.js's query), answered with its JSON, null when the map
  // cannot tell; "marker" with {"marker": id} tells where that marker is drawn.
  void query(const char* what, std::function<void(const nlohmann::json&)> done,
             nlohmann::json args = nlohmann::json::object());
  // A command of the page's further scripts (capture.js); `request` also waits for its answer.
  void sendCommand(const char* op, const nlohmann::json& args) { send(op, args); }
  // Loads the page again after its renderer was lost: the map is created anew at the same camera, with
  // the page's settings and markers; the style load that follows lets the owner redraw its layers.
  void reloadMap();
  void request(const char* op, nlohmann::json args, std::function<void(const nlohmann::json&)> done);
  // As of the last "moveend" and the view's own camera calls.
  const MapCamera& camera() const { return camera_; }

  // The GL renderer the page reported ("" until the page is ready).
  const QString& glRenderer() const { return glRenderer_; }
  QWebEngineView* webView() const { return view_; }

 signals:
  void styleLoaded();
  void idle();
  void moveEnd();
  void frameTick(double timestamp);
  // x and y in the view's pixels.
  void clicked(double lon, double lat, double x, double y, const QString& featuresJson);
  // Where the point given to followPoint is drawn after a camera move, in the view's pixels.
  void followedPointMoved(double x, double y);
  // The page could not be loaded; the map is gone.
  void failed(const QString& message);
  // The page's renderer process ended (killed, out of memory, a crash of the GL driver); reloadMap
  // brings the map back.
  void rendererLost(const QString& message);
  // Diagnostics: a command the page could not run, a script error, the map's own errors.
  void scriptError(const QString& message);
  // The live recording's reports: "chunk" (Base64 data), "stop", "error" (the encoder's message).
  void recorderEvent(const QString& event, const QString& data);
  // A gesture of the route editor on the map (editor.js), with its arguments as JSON.
  void editorInput(const QString& kind, const QString& argsJson);

 private:
  void send(const char* op, const nlohmann::json& args);
  void startMap();
  // Terrain drawn with this exaggeration, or none: the map drawn flat, its camera set at sea level
  // (unless a flight is under way and yieldToFlight).
  void setTerrainDrawn(std::optional<double> exaggeration, bool yieldToFlight = false);
  // Without drawn terrain a camera's centre stands at sea level.
  CameraOptions onTheDrawnGround(CameraOptions camera) const;
  // MapBridgeListener
  void onPageReady(const QString& glRenderer, double devicePixelRatio) override;
  void onStyleLoaded() override;
  void onIdle() override;
  void onMoveEnd(double lon, double lat, double zoom, double bearing, double pitch,
                 double elevation) override;
  void onFrame(double timestamp) override;
  void onClick(double lon, double lat, double x, double y, const QString& featuresJson) override;
  void onFollowedPointMoved(double x, double y) override { emit followedPointMoved(x, y); }
  void onReply(int queryId, const QString& json) override;
  void onCommandFailed(const QString& op, const QString& message) override;
  void onMapError(const QString& message) override;
  void onRecorder(const QString& event, const QString& data) override;
  void onEditorInput(const QString& kind, const QString& argsJson) override {
    emit editorInput(kind, argsJson);
  }

  ServiceHosts hosts_;
  AppSchemeHandler* handler_ = nullptr;
  QWebEngineProfile* profile_ = nullptr;
  MapPage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
  QWebChannel* channel_ = nullptr;
  MapBridge* bridge_ = nullptr;

  bool pageReady_ = false;
  bool mapStarted_ = false;
  std::optional<std::string> language_;
  std::string styleId_;
  bool styleLoaded_ = false;
  bool terrainSuspended_ = false;
  bool terrainDrawn_ = false;
  double terrainExaggeration_ = 1.0;
  QString glRenderer_;
  std::vector<std::pair<QString, QString>> queued_;
  std::optional<layout::MapControlInsets> controlInsets_;
  std::set<std::string> sources_;
  std::set<std::string> layers_;
  struct PlacedMarker {
    nlohmann::json element;
    double lon = 0, lat = 0;
  };
  std::map<std::string, PlacedMarker> markers_;
  // The last arguments of the commands whose effect lasts for the page, replayed on a new page.
  std::map<std::string, QString> pageSettings_;
  std::map<std::string, QString> images_;  // the icons the page holds, by id
  bool reloading_ = false;
  std::optional<CameraOptions> restoredCamera_;  // placed again after a reload's style load
  QuietJumps quietJumps_;                        // page elements; they outlive a style switch
  int nextQueryId_ = 1;
  int nextDataId_ = 1;
  std::map<int, std::function<void(const nlohmann::json&)>> queries_;
  MapCamera camera_;
  // The centre's elevation with terrain: a camera placed again without it stands nearer the ground.
  std::optional<double> centreElevation_;
  CumulativeGesture pinch_;
};

}  // namespace crestova
