/*
 * Runs the web map inside a Qt widget: commands leave as JSON text over the bridge, and the page's
 * events and answers come back through the listener methods. Commands given before the map exists
 * wait in a queue; the map is created once both the page has reported ready and createMap has been
 * called, in either order. Records of sources and layers keep duplicates from being sent, while
 * images, markers, page settings and the camera are kept to restore the map after reloadMap. A
 * style change or a reload forgets sources and layers, so the owner has to add them again on
 * styleLoaded.
 */
#include "map/map_view.h"

#include <QBuffer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <cmath>
#include <limits>

#include "codec/json_nesting.h"
#include "map/app_scheme.h"
#include "map/app_scheme_handler.h"
#include "map/frame_commands.h"
#include "map/map_page.h"
#include "map/trackpad_gesture_filter.h"
#include "scene/base_styles.h"
#include "scene/map_options.h"
#include "scene/terrain_layers.h"

namespace crestova {

namespace {

QString toText(const nlohmann::json& value) {
  // Texts from outside may carry broken UTF-8; replace rather than throw.
  return QString::fromStdString(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Anything but an array gives an empty list, and items that are not strings are left out.
QStringList toStringList(const nlohmann::json& value) {
  QStringList list;
  if (!value.is_array()) return list;
  for (const auto& item : value) {
    if (item.is_string()) list << QString::fromStdString(item.get<std::string>());
  }
  return list;
}

// An id that is not a base style falls back to the default, so styleUrlFor is not handed an
// unknown one.
std::string knownStyle(const std::string& styleId) {
  return isBaseStyle(styleId) ? styleId : kDefaultStyleId;
}

}  // namespace

// Qt WebEngine takes custom schemes only early at startup, so call this before the application
// object is created.
void MapView::registerUrlScheme() { registerAppScheme(); }

MapView::MapView(HttpClient& http, QWidget* parent)
    : MapView(http, ServiceHosts::fromEnvironment(), parent) {}

MapView::MapView(HttpClient& http, ServiceHosts hosts, QWidget* parent)
    : QWidget(parent), hosts_(std::move(hosts)), styleId_(kDefaultStyleId) {
  // Longitude, latitude, zoom, bearing and pitch, in the order onMoveEnd fills them; they stand
  // until a camera call or the page's report replaces them.
  camera_ = {2.349, 48.864, 4, 0, 0};
  // The parameter `hosts` has been moved from by now, so the member is passed. The handler comes
  // before the profile that installs it, and the profile before the page that runs in it.
  handler_ = new AppSchemeHandler(http, hosts_, this);
  profile_ = createMapProfile(handler_, this);
  page_ = new MapPage(profile_, this);
  bridge_ = new MapBridge(*this, this);
  channel_ = new QWebChannel(this);
  // The page looks the bridge up under this name, and the channel is set before the page loads so
  // that its scripts find it.
  channel_->registerObject("crestova", bridge_);
  page_->setWebChannel(channel_);

  view_ = new QWebEngineView(this);
  view_->setPage(page_);
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  connect(page_, &MapPage::scriptError, this, &MapView::scriptError);
  connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    if (!ok) emit failed("The map page could not be loaded.");
  });
  connect(page_, &QWebEnginePage::renderProcessTerminated, this,
          [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            // Whatever was asked of the dead page is never answered: answer it with nothing now.
            auto pending = std::move(queries_);
            // The callbacks may ask new queries, which must land in a fresh map and not in the one
            // being walked. A moved-from map has no promised content, hence the clear. Each
            // callback has to cope with a null answer.
            queries_.clear();
            for (auto& [id, done] : pending) done(nlohmann::json());
            emit rendererLost(
                QString("The map's renderer process ended (status %1, code %2).").arg(status).arg(code));
          });

  if (TrackpadGestureFilter::isWanted()) {
    auto* gestures = new TrackpadGestureFilter(this);
    gestures->watch(view_);
    // The gesture's scales are measured against the camera held at its start.
    connect(gestures, &TrackpadGestureFilter::started, this,
            [this] { pinch_.start(camera_.bearing, camera_.zoom); });
    connect(gestures, &TrackpadGestureFilter::pinched, this, [this](double scale) {
      // This signal carries a scale alone, so NaN goes in for the other argument. A change without
      // a zoom moves nothing.
      const auto change = pinch_.change(std::numeric_limits<double>::quiet_NaN(), scale);
      if (!change.zoom) return;
      CameraOptions camera;
      camera.zoom = change.zoom;
      jumpTo(camera);
    });
    connect(gestures, &TrackpadGestureFilter::rotated, this, [this](double degrees) {
      CameraOptions camera;
      // jumpTo writes the new bearing to camera_ at once, so quick steps add up: two steps
      // arriving before the page's moveEnd would otherwise both start from the same bearing.
      camera.bearing = bearingAfterRotation(camera_.bearing, degrees);
      jumpTo(camera);
    });
  }

  page_->load(appUrl("/index.html"));
}

// Left to the parent, children go in the order they were added, which would delete the profile
// before the page. The view goes first because it shows the page.
MapView::~MapView() {
  // The page must go before its profile.
  delete view_;
  view_ = nullptr;
  delete page_;
  page_ = nullptr;
}

void MapView::send(const char* op, const nlohmann::json& args) {
  const QString text = toText(args);
  // For these commands the latest arguments are kept per name, even while the command itself waits
  // in the queue, and startMap repeats them after a reload.
  static const std::set<std::string> kPageSettings = {"controlInsets", "interactiveLayers", "frames",
                                                      "setPixelRatio", "mapControlsHidden"};
  if (kPageSettings.count(op) > 0) pageSettings_[op] = text;
  // The queue keeps the order of the calls, so a layer still follows its source when startMap
  // sends it on.
  if (!mapStarted_) {
    queued_.emplace_back(op, text);
    return;
  }
  bridge_->send(op, text);
}

// Works once: language_ doubles as the mark that the map was asked for, so a second call changes
// nothing and a later change of style goes through setStyle.
void MapView::createMap(const std::string& styleId, const std::string& language) {
  if (language_) return;
  styleId_ = knownStyle(styleId);
  language_ = language;
  startMap();
}

// Called both by createMap and by onPageReady; whichever comes second passes the check. After a
// reload language_ is still set, so the page's ready report is enough.
void MapView::startMap() {
  quietJumps_.forget();  // a new map has no padding yet
  if (mapStarted_ || !pageReady_ || !language_) return;
  MapCreation creation;
  creation.styleUrl = styleUrlFor(styleId_, hosts_);
  creation.language = *language_;
  // Multisampling is left off when the page reports a software renderer, where the processor would
  // pay for it in each frame.
  creation.antialias = !isSoftwareRenderer(glRenderer_.toStdString());
  // Sent on the bridge directly, because send() would queue it while mapStarted_ is false.
  bridge_->send("create", toText({{"options", mapOptions(creation)}, {"controls", mapControls()}}));
  mapStarted_ = true;
  // A reloaded page knows nothing, so the camera, settings, images and markers are sent again.
  // Sources and layers are not: their owner adds them on styleLoaded.
  if (reloading_) {
    reloading_ = false;
    CameraOptions camera;
    camera.lon = camera_.lon;
    camera.lat = camera_.lat;
    camera.zoom = camera_.zoom;
    camera.bearing = camera_.bearing;
    camera.pitch = camera_.pitch;
    bridge_->send("jumpTo", toText(cameraJson(camera)));
    // The centre's elevation holds only once the terrain is back and the centre no longer clamped to
    // the ground: after the owner has redrawn the scene on the style load.
    camera.elevation = centreElevation_;
    restoredCamera_ = camera;
    for (const auto& [op, args] : pageSettings_) bridge_->send(op.c_str(), args);
    for (const auto& [id, args] : images_) bridge_->send("addImage", args);
    for (const auto& [id, marker] : markers_)
      bridge_->send("addMarker", toText(markerArgs(id, marker.element, marker.lon, marker.lat)));
  }
  // What was asked while the page loaded comes after the restored state and so has the last word.
  // A marker added meanwhile is sent twice, but the page replaces one with the same id.
  for (const auto& [op, args] : queued_) bridge_->send(op, args);
  queued_.clear();
}

void MapView::setStyle(const std::string& styleId) {
  styleId_ = knownStyle(styleId);
  if (!language_) return;  // createMap will use it
  styleLoaded_ = false;
  // These sets mirror what the page holds. Left filled, they would make addSource and addLayer
  // skip what the owner draws again for the new style.
  sources_.clear();
  layers_.clear();
  // The renderer fails drawing terrain while the next style has not loaded yet; the terrain
  // comes back with applyTerrain after "style.load".
  // A flight under way keeps going: the next style's terrain sets the centre's height again.
  setTerrainDrawn(std::nullopt, true);
  send("setStyle", {{"url", styleUrlFor(styleId_, hosts_)}});
}

// Meant for after the style load, as setStyle empties the records checked here. The elevation
// source has to exist before the terrain that names it, and the hillshade layer is added or
// removed to suit the style.
void MapView::applyTerrain(double exaggeration, const std::string& styleId) {
  if (!hasSource(kTerrainSourceId)) addSource(kTerrainSourceId, terrainDemSource(hosts_));
  const bool wanted = wantsHillshade(styleId);
  if (wanted && !hasLayer(kTerrainHillshadeLayerId)) addLayer(terrainHillshadeLayer());
  if (!wanted && hasLayer(kTerrainHillshadeLayerId)) removeLayer(kTerrainHillshadeLayerId);
  terrainExaggeration_ = exaggeration;
  // While terrain is suspended the exaggeration is just remembered, and suspendTerrain(false)
  // draws it later.
  setTerrainDrawn(terrainSuspended_ ? std::nullopt : std::optional<double>(exaggeration));
  // With the centre clamped, the renderer would set its height from the ground and override an
  // elevation given in a camera call.
  send("setCenterClampedToGround", {{"clamped", false}});
}

void MapView::updateTerrainExaggeration(double exaggeration) {
  terrainExaggeration_ = exaggeration;
  if (!hasSource(kTerrainSourceId) || terrainSuspended_) return;
  setTerrainDrawn(exaggeration);
}

// The flag outlasts a change of style, since applyTerrain reads it too. Suspended at 1.5 and then
// updated to 2, the terrain comes back at 2.
void MapView::suspendTerrain(bool suspended) {
  if (terrainSuspended_ == suspended) return;
  terrainSuspended_ = suspended;
  if (!hasSource(kTerrainSourceId)) return;
  setTerrainDrawn(suspended ? std::nullopt : std::optional<double>(terrainExaggeration_));
}

void MapView::setTerrainDrawn(std::optional<double> exaggeration, bool yieldToFlight) {
  // Set before onTheDrawnGround is called below, which reads it.
  terrainDrawn_ = exaggeration.has_value();
  send("setTerrain", {{"terrain", exaggeration ? terrainSetting(*exaggeration) : nlohmann::json()}});
  // The camera's centre is not clamped to the ground, so it keeps the height the terrain gave it;
  // without terrain the map is drawn at sea level while clicks, drags and pans are still read at that
  // height, and land short of the pointer. The flat map's camera stands on the flat map.
  if (terrainDrawn_) return;
  centreElevation_ = 0.0;
  // Starting from empty options, this jump names the elevation alone and leaves position, zoom and
  // angles as they are. It carries no padding either, so what quietJumps_ remembers stays true.
  nlohmann::json ground = quietJumpArgs(onTheDrawnGround({}));
  if (yieldToFlight) ground["yieldToFlight"] = true;
  send("jump", ground);
}

// On a flat map a requested height of 820 becomes 0. An elevation is added even where none was
// given, so the camera calls test for one before coming here.
CameraOptions MapView::onTheDrawnGround(CameraOptions camera) const {
  if (!terrainDrawn_) camera.elevation = 0.0;
  return camera;
}

// Equal insets are not sent again; after a reload the copy kept by send() restores them.
void MapView::setControlInsets(const layout::MapControlInsets& insets) {
  if (controlInsets_ == insets) return;
  controlInsets_ = insets;
  send("controlInsets", {{"top", insets.top},
                         {"side", insets.side},
                         {"bottom", insets.bottom},
                         {"bottomSide", insets.bottomSide},
                         {"button", insets.button}});
}

void MapView::setPlaybackPixelRatio(bool playing) {
  send("setPixelRatio", {{"ratio", playbackPixelRatio(playing, devicePixelRatioF())}});
}

// A second definition under the same id is ignored; change the data with setSourceData, or remove
// the source first.
void MapView::addSource(const std::string& id, const nlohmann::json& definition) {
  if (!sources_.insert(id).second) return;
  send("addSource", {{"id", id}, {"source", definition}});
}

// The coordinates do not travel as command text: they are published under a new path and the page
// fetches them from there. The number grows with each source, so a source added again under an old
// id cannot be given earlier bytes.
void MapView::addLineSource(const std::string& id, std::shared_ptr<const std::string> packedCoordinates,
                            const nlohmann::json& properties, bool lineMetrics) {
  if (!sources_.insert(id).second) return;
  const QString path = QString("/data/%1").arg(nextDataId_++);
  // Published before the command leaves, so that the bytes are there when the page asks.
  handler_->publish(path, std::move(packedCoordinates));
  send("addLineSource", {{"id", id},
                         {"url", appUrl(path).toString().toStdString()},
                         {"properties", properties},
                         {"lineMetrics", lineMetrics}});
}

void MapView::removeSource(const std::string& id) {
  sources_.erase(id);
  send("removeSource", {{"id", id}});
}

void MapView::setSourceData(const std::string& id, const nlohmann::json& data) {
  send("setSourceData", {{"id", id}, {"data", data}});
}

// A layer without an id, or with one already held, is dropped silently. Removing a layer frees its
// id for use again.
void MapView::addLayer(const nlohmann::json& layer, const std::string& beforeId) {
  const std::string id = layer.value("id", "");
  if (id.empty() || !layers_.insert(id).second) return;
  nlohmann::json args = {{"layer", layer}};
  if (!beforeId.empty()) args["before"] = beforeId;
  send("addLayer", args);
}

void MapView::removeLayer(const std::string& id) {
  layers_.erase(id);
  send("removeLayer", {{"id", id}});
}

void MapView::setPaintProperty(const std::string& layerId, const std::string& name,
                               const nlohmann::json& value) {
  send("setPaint", paintArgs(layerId, name, value));
}

void MapView::setTravelledLine(double fraction) { send("setPaint", travelledLineArgs(fraction)); }

void MapView::setLayoutProperty(const std::string& layerId, const std::string& name,
                                const nlohmann::json& value) {
  send("setLayout", {{"layer", layerId}, {"name", name}, {"value", value}});
}

void MapView::setFilter(const std::string& layerId, const nlohmann::json& filter) {
  send("setFilter", {{"layer", layerId}, {"filter", filter}});
}

// The picture travels as a PNG data URL because commands are text. If encoding fails, nothing is
// stored or sent.
void MapView::addImage(const std::string& id, const QImage& image, double pixelRatio) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return;
  const nlohmann::json args = {{"id", id},
                               {"url", "data:image/png;base64," + png.toBase64().toStdString()},
                               {"pixelRatio", pixelRatio}};
  // The finished text is kept, so a reload repeats it without encoding the image again.
  images_[id] = toText(args);
  send("addImage", args);
}

void MapView::removeImage(const std::string& id) {
  images_.erase(id);
  send("removeImage", {{"id", id}});
}

// The camera record changes at once, before the page answers. Longitude and latitude are recorded
// as a pair; one without the other leaves the recorded centre alone.
void MapView::jumpTo(const CameraOptions& camera) {
  if (camera.lon && camera.lat) {
    camera_.lon = *camera.lon;
    camera_.lat = *camera.lat;
  }
  if (camera.zoom) camera_.zoom = *camera.zoom;
  if (camera.bearing) camera_.bearing = *camera.bearing;
  if (camera.pitch) camera_.pitch = *camera.pitch;
  // This call may set another padding, so the next quiet jump has to name its own again.
  quietJumps_.forget();
  send("jumpTo", cameraJson(camera.elevation ? onTheDrawnGround(camera) : camera));
}

// Unlike jumpTo, this leaves camera_ alone: the camera is under way, and moveEnd brings the place
// where it stops.
void MapView::easeTo(const CameraOptions& camera, double durationMs) {
  quietJumps_.forget();
  send("easeTo", cameraJson(camera.elevation ? onTheDrawnGround(camera) : camera, durationMs));
}

void MapView::fitBounds(const Bounds& bounds, const FitOptions& options) {
  quietJumps_.forget();
  send("fitBounds", fitBoundsJson(bounds, options));
}

void MapView::addMarker(const std::string& id, const nlohmann::json& element, double lon, double lat) {
  // The description and position are kept for a reload; an existing entry with this id is
  // overwritten, as the page does with its marker.
  markers_[id] = {element, lon, lat};
  send("addMarker", markerArgs(id, element, lon, lat));
}

// The record keeps the full coordinates while the command carries rounded ones, so rounding does
// not build up.
void MapView::moveMarker(const std::string& id, double lon, double lat) {
  if (auto it = markers_.find(id); it != markers_.end()) {
    it->second.lon = lon;
    it->second.lat = lat;
  }
  send("moveMarker", moveMarkerArgs(id, lon, lat));
}

// Starts the page afresh, for instance after rendererLost. Style, language, camera, images,
// markers and page settings are kept for startMap; waiting commands are dropped, since they were
// meant for the old page.
void MapView::reloadMap() {
  pageReady_ = false;
  mapStarted_ = false;
  styleLoaded_ = false;
  sources_.clear();
  layers_.clear();
  queued_.clear();
  quietJumps_.forget();
  reloading_ = true;
  page_->load(appUrl("/index.html"));
}

void MapView::removeMarker(const std::string& id) {
  // Nothing is sent for an id that is not on record.
  if (markers_.erase(id) > 0) send("removeMarker", {{"id", id}});
}

// The page does not report this move, so the camera record and the centre's height are written
// here; a reload would otherwise restore an older view.
void MapView::jumpQuietly(const CameraOptions& camera, bool yieldToFlight) {
  if (camera.lon && camera.lat) {
    camera_.lon = *camera.lon;
    camera_.lat = *camera.lat;
  }
  if (camera.zoom) camera_.zoom = *camera.zoom;
  if (camera.bearing) camera_.bearing = *camera.bearing;
  if (camera.pitch) camera_.pitch = *camera.pitch;
  const CameraOptions placed = camera.elevation ? onTheDrawnGround(camera) : camera;
  if (placed.elevation) centreElevation_ = placed.elevation;
  // The padding goes out with the first jump and is left out of the next ones while it stays
  // equal.
  nlohmann::json args = quietJumps_.args(placed);
  if (yieldToFlight) {
    args["yieldToFlight"] = true;
    quietJumps_.forget();  // the page may drop this one, padding and all
  }
  send("jump", args);
}

void MapView::queryCameraForBounds(const Bounds& bounds, const FitOptions& options,
                                   std::function<void(const std::optional<MapCamera>&)> done) {
  const int id = nextQueryId_++;
  // An answer lacking position or zoom means no camera. A missing bearing reads as 0, and the
  // pitch is 0 whatever the page says.
  queries_[id] = [done = std::move(done)](const nlohmann::json& a) {
    if (!a.is_object() || !a.contains("lon") || !a.contains("lat") || !a.contains("zoom")) {
      done(std::nullopt);
      return;
    }
    done(MapCamera{a.value("lon", 0.0), a.value("lat", 0.0), a.value("zoom", 0.0), a.value("bearing", 0.0),
                   0.0});
  };
  nlohmann::json args = fitBoundsJson(bounds, options);
  args["id"] = id;
  args["what"] = "cameraForBounds";
  send("query", args);
}

void MapView::setInteractiveLayers(const std::vector<std::string>& layerIds) {
  send("interactiveLayers", {{"ids", layerIds}});
}

// One of the kept page settings, so ticks that were on resume after a reload.
void MapView::setFrameTicks(bool on) { send("frames", {{"on", on}}); }

// The number ties the later reply to its callback. A query made before the map exists waits in the
// queue like other commands.
void MapView::query(const char* what, std::function<void(const nlohmann::json&)> done, nlohmann::json args) {
  const int id = nextQueryId_++;
  queries_[id] = std::move(done);
  args["id"] = id;
  args["what"] = what;
  send("query", args);
}

// Like query(), but for a command of its own name that answers: the page gets `op` itself instead
// of "query" with a "what".
void MapView::request(const char* op, nlohmann::json args, std::function<void(const nlohmann::json&)> done) {
  const int id = nextQueryId_++;
  queries_[id] = std::move(done);
  args["id"] = id;
  send(op, args);
}

void MapView::queryLayerIds(std::function<void(const QStringList&)> done) {
  query("layers", [done = std::move(done)](const nlohmann::json& answer) { done(toStringList(answer)); });
}

void MapView::queryTerrainExaggeration(std::function<void(std::optional<double>)> done) {
  query("terrain", [done = std::move(done)](const nlohmann::json& a) {
    if (a.is_object() && a.contains("exaggeration") && a["exaggeration"].is_number()) {
      done(a["exaggeration"].get<double>());
    } else {
      done(std::nullopt);
    }
  });
}

void MapView::queryPageBox(const std::string& selector, std::function<void(std::optional<PageBox>)> done) {
  query("box",
        [done = std::move(done)](const nlohmann::json& a) {
          if (!a.is_object()) {
            done(std::nullopt);
            return;
          }
          done(PageBox{a.value("x", 0.0), a.value("y", 0.0), a.value("width", 0.0), a.value("height", 0.0),
                       a.value("pageHeight", 0.0)});
        },
        {{"selector", selector}});
}

// The callback also runs when the renderer process is lost, since the answer is not looked at; it
// is no proof that the map was drawn.
void MapView::whenIdle(std::function<void()> done) {
  query("idle", [done = std::move(done)](const nlohmann::json&) { done(); });
}

void MapView::queryTerrainElevation(double lon, double lat, std::function<void(std::optional<double>)> done) {
  query("elevation",
        [done = std::move(done)](const nlohmann::json& a) {
          done(a.is_number() ? std::optional<double>(a.get<double>()) : std::nullopt);
        },
        {{"lon", lon}, {"lat", lat}});
}

void MapView::onPageReady(const QString& glRenderer, double) {
  glRenderer_ = glRenderer;
  pageReady_ = true;
  startMap();
}

void MapView::onStyleLoaded() {
  styleLoaded_ = true;
  emit styleLoaded();
  // The slots of styleLoaded run first and bring the terrain back; a height sent before that would
  // not hold. This jump happens once per reload.
  if (restoredCamera_) {
    send("jumpTo", cameraJson(*restoredCamera_));
    restoredCamera_.reset();
  }
}

void MapView::onIdle() { emit idle(); }

// The page's values replace all that was assumed, and the records are updated before the signal so
// that its slots read the new camera.
void MapView::onMoveEnd(double lon, double lat, double zoom, double bearing, double pitch, double elevation) {
  camera_ = {lon, lat, zoom, bearing, pitch};
  centreElevation_ = elevation;
  emit moveEnd();
}

void MapView::onFrame(double timestamp) { emit frameTick(timestamp); }

void MapView::onClick(double lon, double lat, double x, double y, const QString& featuresJson) {
  emit clicked(lon, lat, x, y, featuresJson);
}

void MapView::onReply(int queryId, const QString& json) {
  auto it = queries_.find(queryId);
  // A number no longer on record was already answered, for example with null when the renderer
  // process ended.
  if (it == queries_.end()) return;
  auto done = std::move(it->second);
  // Erased before the callback runs: it may ask another query and change the map, and no callback
  // is to run twice.
  queries_.erase(it);
  done(codec::parseJsonWithinLimit<nlohmann::json>(json.toStdString()));
}

// Failed commands share the scriptError signal with the page's own script errors; the command's
// name in front tells them apart.
void MapView::onCommandFailed(const QString& op, const QString& message) {
  emit scriptError(QString("%1: %2").arg(op, message));
}

void MapView::onMapError(const QString& message) { emit scriptError("map: " + message); }

void MapView::onRecorder(const QString& event, const QString& data) { emit recorderEvent(event, data); }

}  // namespace crestova
