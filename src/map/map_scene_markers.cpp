// The map scene's markers on the MapView: the icon set rasterised with Qt SVG, GeoJSON overlays,
// and clicks on the clickable layers.

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QWidget>
#include <cmath>

#include "codec/json_nesting.h"
#include "map/map_scene_adapter.h"
#include "map/map_view.h"
#include "scene/marker_icons.h"

namespace crestova {

namespace {

// The icon at its natural size and pixel ratio 1; a null image when the SVG does not render.
QImage rasterise(const scene::MarkerIcon& icon) {
  // icon.size serves as both width and height, so the SVG is drawn into a square. A new QImage
  // holds undefined pixels, hence the transparent fill before painting.
  QSvgRenderer renderer(QByteArray::fromStdString(icon.svg));
  if (!renderer.isValid()) return {};
  QImage image(icon.size, icon.size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter);
  return image;
}

}  // namespace

// Icons already registered are skipped, so repeated calls add just what is lacking. An icon that
// fails to render is not recorded and is tried again next time. The callback is handed on even
// when there was nothing to add.
void MapSceneAdapter::loadMarkerImages(std::function<void()> done) {
  for (const auto& icon : scene::markerIcons()) {
    if (registeredIcons_.count(icon.id) > 0) continue;
    const QImage image = rasterise(icon);
    if (image.isNull()) continue;  // that icon stays missing; its layer draws text only
    view_.addImage(icon.id, image, 1.0);
    registeredIcons_.insert(icon.id);
  }
  view_.whenImagesAdded(std::move(done));
}

// An overlay whose source exists gets new data and keeps its layers; otherwise the source is added
// first and the layers after it. `raise` matters just for an existing overlay, since new layers go
// on top anyway.
void MapSceneAdapter::showOverlay(const scene::MarkerOverlay& overlay, const nlohmann::json& data,
                                  bool raise) {
  if (view_.hasSource(overlay.sourceId)) {
    view_.setSourceData(overlay.sourceId, data);
    if (raise) {
      // Raised in list order, the last layer ends topmost: for circles then labels, the labels
      // finish above the circles.
      for (const auto& layer : overlay.layers) view_.moveLayer(layer["id"].get<std::string>());
    }
    return;
  }
  view_.addSource(overlay.sourceId, nlohmann::json{{"type", "geojson"}, {"data", data}});
  for (const auto& layer : overlay.layers) view_.addLayer(layer);
}

// After a style change the view's records are empty, so these checks keep removals for things the
// page no longer has from being sent. Layers go first because they use the source.
void MapSceneAdapter::removeOverlay(const scene::MarkerOverlay& overlay) {
  for (const auto& id : overlay.layerIdsForRemoval()) {
    if (view_.hasLayer(id)) view_.removeLayer(id);
  }
  if (view_.hasSource(overlay.sourceId)) view_.removeSource(overlay.sourceId);
}

void MapSceneAdapter::setClickableLayers(const std::vector<scene::ClickableLayer>& layers) {
  std::vector<std::pair<std::string, std::vector<std::string>>> wanted;
  for (const auto& layer : layers) wanted.emplace_back(layer.id, layer.properties);
  view_.setInteractiveLayers(wanted);
}

void MapSceneAdapter::onFeatureClick(std::function<void(const app::MapClick& click)> handler) {
  featureClick_.push_back(std::move(handler));
}

void MapSceneAdapter::followPoint(std::optional<LngLat> at) { view_.followPoint(at); }

// Each call adds one more connection; an earlier handler stays. The offset is read at each event,
// so a map that has moved within its window still gives right window pixels: x 10.6 with an offset
// of 5 gives 16.
void MapSceneAdapter::onFollowedPointMoved(std::function<void(int x, int y)> handler) {
  connect(
      &view_, &MapView::followedPointMoved, this, [this, handler = std::move(handler)](double x, double y) {
        const QPoint offset = mapOffset();
        handler(static_cast<int>(std::lround(x)) + offset.x(), static_cast<int>(std::lround(y)) + offset.y());
      });
}

QPoint MapSceneAdapter::mapOffset() const {
  const QWidget* window = view_.window();
  return window ? view_.mapTo(window, QPoint(0, 0)) : QPoint(0, 0);
}

// Map pixels are cut to whole numbers, 10.9 to 10, before the window offset is added. A click that
// hits no feature is still reported, with an empty list, and a malformed feature is skipped
// without losing the click.
void MapSceneAdapter::reportClick(double lon, double lat, double x, double y, const QString& featuresJson) {
  app::MapClick click;
  click.at = {lon, lat};
  const QPoint offset = mapOffset();
  click.x = static_cast<int>(x) + offset.x();
  click.y = static_cast<int>(y) + offset.y();
  const auto features = codec::parseJsonWithinLimit<nlohmann::json>(featuresJson.toStdString());
  if (features.is_array()) {
    for (const auto& f : features) {
      if (!f.is_object() || !f.contains("layer") || !f["layer"].is_string()) continue;
      app::ClickedFeature feature;
      feature.layer = f["layer"].get<std::string>();
      if (f.contains("properties") && f["properties"].is_object()) feature.properties = f["properties"];
      click.features.push_back(std::move(feature));
    }
  }
  // Handlers run from a copy, because one that registers another would grow the vector while it is
  // being walked.
  const auto handlers = featureClick_;
  for (const auto& handler : handlers) handler(click);
}

// The reverse of the click offset: with the map at (300, 40) in its window, window point (500,
// 240) is asked for as (200, 200). The answer arrives later; a null one, as after the loss of the
// renderer process, becomes nullopt.
void MapSceneAdapter::positionAt(int x, int y, std::function<void(std::optional<LngLat>)> done) {
  const QPoint offset = mapOffset();
  view_.query(
      "lngLat",
      [done = std::move(done)](const nlohmann::json& a) {
        if (!a.is_object() || !a.contains("lng") || !a["lng"].is_number() || !a["lat"].is_number()) {
          done(std::nullopt);
          return;
        }
        done(LngLat{a["lng"].get<double>(), a["lat"].get<double>()});
      },
      nlohmann::json{{"x", x - offset.x()}, {"y", y - offset.y()}});
}

}  // namespace crestova
