#pragma once
// What the route editor unit needs from the screen, the map and the rest of the controller: one narrow
// port each, so the unit runs against fakes.

#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_controls.h"
#include "geo/bounds.h"
#include "track/gpx_writer.h"
#include "track/track.h"

namespace crestova::app {

struct EditorModeActions {
  std::function<void()> onContinue, onBlank, onFresh;
};

// The editor's own controls on the screen: the HUD and toolbar, the mode picker, the waypoint modal.
class EditorPanels {
 public:
  virtual ~EditorPanels() = default;
  virtual void renderEditorState(const EditorControlsView& view) = 0;
  virtual void openEditorModePicker(EditorModeActions actions) = 0;
  virtual void openEditorWaypointModal(const std::string& id, const std::string& name,
                                       const std::string& description, bool canCloseLoop) = 0;
};

class EditorScreenPort {
 public:
  virtual ~EditorScreenPort() = default;
  virtual void renderEditorState(const EditorControlsView& view) = 0;
  virtual void setEditorActive(bool active) = 0;
  virtual void openEditorModePicker(EditorModeActions actions) = 0;
  virtual void openEditorWaypointModal(const std::string& id, const std::string& name,
                                       const std::string& description, bool canCloseLoop) = 0;
  // The status toast; empty text clears it.
  virtual void showEditorStatus(const std::string& text) = 0;
  virtual void setDropOverlayVisible(bool visible) = 0;
};

// The map's gestures while the editor's layers are on the map.
class EditorMapInput {
 public:
  virtual ~EditorMapInput() = default;
  virtual void onMapClick(double lng, double lat, const std::string& pointerKind) = 0;
  virtual void onWaypointClick(const std::string& id) = 0;
  virtual void onWaypointDragEnd(const std::string& id, double lng, double lat) = 0;
  virtual void onSegmentClick(std::size_t index, double lng, double lat, const std::string& pointerKind) = 0;
};

// The part of the map in view.
struct EditorMapArea {
  double centerLng = 0.0, centerLat = 0.0, zoom = 0.0;
  double west = 0.0, south = 0.0, east = 0.0, north = 0.0;
};

class EditorMapPort {
 public:
  virtual ~EditorMapPort() = default;
  // Where the gestures go; null: nowhere.
  virtual void setInput(EditorMapInput* input) = 0;
  virtual bool hasMap() const = 0;
  // As of the end of the last camera movement; none before the map has told.
  virtual std::optional<EditorMapArea> visibleArea() const = 0;
  // Sources created empty and layers added on top; the map's input goes to the unit.
  virtual void createEditorLayers(const std::vector<nlohmann::json>& layers) = 0;
  virtual void setEditorData(const nlohmann::json& waypoints, const nlohmann::json& segments) = 0;
  virtual void removeEditorLayers(const std::vector<std::string>& layerIds) = 0;
  virtual void easeFlat(int durationMs) = 0;
  // The box in view, flat (pitch and bearing 0), eased over durationMs.
  virtual void frameFlat(const Bounds& box, int durationMs) = 0;
  virtual void flyTo(double lng, double lat, double zoom, int durationMs) = 0;
};

// The controller's side: the loaded track and what loading one involves.
class EditorTrackPort {
 public:
  virtual ~EditorTrackPort() = default;
  virtual std::optional<std::vector<Position>> loadedTrackPositions() const = 0;
  virtual void clearTrack() = 0;
  virtual void pausePlayer() = 0;
  // The profile shows the planned route (none: nothing) at progress 0.
  virtual void showPlannedProfile(const std::optional<Track>& track) = 0;
  // Leaving: the loaded track on the profile again and its POIs, or the empty screen.
  virtual void restoreAfterEditor() = 0;
  virtual void loadPlannedTrack(const Track& track, const std::string& gpxText, const std::string& fileName,
                                const std::vector<Waypoint>& waypoints) = 0;
  virtual void deliverFile(const std::string& fileName, const std::string& mediaType, const std::string& bytes) = 0;
  virtual void haptic(const std::string& intensity) = 0;
};

}  // namespace crestova::app
