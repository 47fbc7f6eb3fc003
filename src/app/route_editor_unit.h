/*
 * Declares the unit that stands between two sets of callbacks, the screen's and the map's, and the
 * session it owns. Commands that concern the model alone are passed to the session inline, while
 * those that also touch the screen, the map or the loaded track are defined in the source file.
 */
#pragma once
// The route editor's commands: entering with its three modes, the map's clicks and drags, the
// controls' buttons, saving and leaving. The model and its routing live in the session.

#include <memory>
#include <string>

#include "app/place_search_flow.h"
#include "app/route_editor_ports.h"
#include "app/screen_events.h"
#include "editor/editor_session.h"

namespace crestova::app {

// The pointers are borrowed and used without a null check, so each must be set before the unit is
// built and must outlive it.
struct RouteEditorParts {
  EditorScreenPort* screen = nullptr;
  EditorMapPort* map = nullptr;
  EditorTrackPort* tracks = nullptr;
  SegmentRouter* router = nullptr;
  KeyValueStore* store = nullptr;
  DelayedCall* statusTimer = nullptr;
  // Handed to the session and also used when a loaded track is turned into waypoints, so both draw
  // their ids from the same kind of source.
  WaypointIdSource newId;
};

class RouteEditorUnit : public EditorEvents, public EditorMapInput {
 public:
  explicit RouteEditorUnit(RouteEditorParts parts);
  ~RouteEditorUnit() override;

  bool isActive() const { return session_.isOpen(); }
  const EditorSession& session() const { return session_; }

  void onEditorEnter() override;
  void onEditorSave() override;
  void onEditorCancel() override;
  void onEditorUndo() override { session_.undo(); }
  void onEditorRedo() override { session_.redo(); }
  void onEditorClear() override { session_.clear(); }
  void onEditorProfileChange(const std::string& profile) override { session_.changeProfile(profile); }
  void onEditorDownload() override;
  void onEditorWaypointSave(const std::string& id, const std::string& name, const std::string& description) override;
  void onEditorWaypointDelete(const std::string& id) override { session_.deleteWaypoint(id); }
  void onEditorSearchSelect(double lng, double lat) override;
  void onEditorCloseLoop() override;
  void onEditorRetry() override { session_.retryFailed(); }

  void onMapClick(double lng, double lat, const std::string& pointerKind) override;
  void onWaypointClick(const std::string& id) override;
  void onWaypointDragEnd(const std::string& id, double lng, double lat) override;
  void onSegmentClick(std::size_t index, double lng, double lat, const std::string& pointerKind) override;

 private:
  // open() and leave() are a pair: what the first switches on in the map and the screen, the
  // second takes back.
  void open(EditorState state);
  void leave(bool deleteDraft);
  void render(const EditorState& state, const EditorStatus& status);
  void startBlank();
  void continueEditing();

  // Must stay declared before session_, whose constructor arguments are read from it; members are
  // initialised in the order of declaration.
  RouteEditorParts parts_;
  EditorSession session_;
};

}  // namespace crestova::app
