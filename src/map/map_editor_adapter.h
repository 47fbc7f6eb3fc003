#pragma once
// The route editor's side of the map: its sources and layers, the data drawn in them, the camera
// moves it asks for, and the page's gestures handed to the editor. The layers come back after a
// change of style.

#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "app/route_editor_ports.h"

namespace crestova {

class MapView;

class MapEditorAdapter : public QObject, public app::EditorMapPort {
  Q_OBJECT
 public:
  // view must outlive the adapter.
  explicit MapEditorAdapter(MapView& view, QObject* parent = nullptr);

  void setInput(app::EditorMapInput* input) override { input_ = input; }
  bool hasMap() const override;
  std::optional<app::EditorMapArea> visibleArea() const override { return area_; }
  void createEditorLayers(const std::vector<nlohmann::json>& layers) override;
  void setEditorData(const nlohmann::json& waypoints, const nlohmann::json& segments) override;
  void removeEditorLayers(const std::vector<std::string>& layerIds) override;
  void easeFlat(int durationMs) override;
  void frameFlat(const Bounds& box, int durationMs) override;
  void flyTo(double lng, double lat, double zoom, int durationMs) override;

 private:
  void addLayers();
  void handle(const QString& kind, const QString& argsJson);
  void askArea();

  MapView& view_;
  app::EditorMapInput* input_ = nullptr;
  bool on_ = false;
  std::vector<nlohmann::json> layers_;
  nlohmann::json waypoints_, segments_;
  std::optional<app::EditorMapArea> area_;
};

}  // namespace crestova
