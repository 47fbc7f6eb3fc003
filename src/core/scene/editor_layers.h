#pragma once
// The route editor on the map as data: its two GeoJSON sources and five layers, drawn above everything
// present when the editor opens.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "editor/editor_state.h"

namespace crestova {

inline constexpr const char* kEditorWaypointsSourceId = "editor-waypoints-src";
inline constexpr const char* kEditorSegmentsSourceId = "editor-segments-src";
inline constexpr const char* kEditorWaypointsLayerId = "editor-waypoints-layer";
inline constexpr const char* kEditorSegmentsLineLayerId = "editor-segments-line";
inline constexpr const char* kEditorSegmentsPendingLayerId = "editor-segments-pending";
inline constexpr const char* kEditorSegmentsFailedLayerId = "editor-segments-failed";

// One point per waypoint with `id` and `displayIndex` (from 1).
nlohmann::json editorWaypointsData(const EditorState& state);
// One line per segment: a pending one (loading, or fewer than 2 positions) straight between its
// waypoints with `state` "pending", or "failed" when its index is in `failed` (its routing failed and
// waits for a retry); a routed one along its geometry with `state` "routed" and `routing`; all with
// `index`.
nlohmann::json editorSegmentsData(const EditorState& state, const std::vector<std::size_t>& failed = {});
// The layers in the order they are added (the last is topmost).
std::vector<nlohmann::json> editorLayers();
// The ids to remove when the editor closes, topmost first.
std::vector<std::string> editorLayerIdsToRemove();

}  // namespace crestova
