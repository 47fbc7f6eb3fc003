#pragma once
// The open route editor: the current state, its history, its routing and its draft. Every change is
// rendered through one hook; the draft follows each render while the editor is open.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_history.h"
#include "editor/editor_state.h"
#include "editor/routing_queue.h"
#include "storage/key_value_store.h"

namespace crestova {

struct EditorStatus {
  bool canUndo = false;
  bool canRedo = false;
  std::size_t loadingCount = 0;  // waiting for a route, the failed ones not counted
  // Segments whose routing failed and waits for a retry, each with why.
  std::vector<std::pair<std::size_t, RoutingError>> failed = {};

  friend bool operator==(const EditorStatus&, const EditorStatus&) = default;
};

class EditorSession {
 public:
  struct Hooks {
    std::function<void(const EditorState&, const EditorStatus&)> render;
    std::function<void(const RoutingError&)> routingFailed;  // show that a segment could not be routed
    // The store refused the draft: once, until a draft is written again.
    std::function<void()> draftNotSaved;
  };

  EditorSession(SegmentRouter& router, KeyValueStore& store, WaypointIdSource newId, Hooks hooks);

  bool isOpen() const { return open_; }
  const EditorState& state() const { return state_; }
  EditorStatus status() const;

  // Makes `state` current with an empty history, renders and routes what is not routed yet.
  void open(EditorState state);
  // Stops routing, forgets the state and its history; the draft stays unless asked otherwise.
  void close(bool deleteDraft);

  void addWaypoint(double lng, double lat);
  void moveWaypoint(const std::string& id, double lng, double lat);
  // A waypoint after the start of segment `index`.
  void insertIntoSegment(std::size_t index, double lng, double lat);
  void setWaypointDetails(const std::string& id, const std::string& name, const std::string& description);
  void deleteWaypoint(const std::string& id);
  // false when the loop cannot be closed.
  bool closeLoop();
  void undo();
  void redo();
  void clear();
  void changeProfile(const std::string& profile);
  // Routes again the segments whose routing failed.
  void retryFailed();

 private:
  void edit(EditResult result);
  void restore(EditorState state);
  void render();

  KeyValueStore& store_;
  WaypointIdSource newId_;
  Hooks hooks_;
  EditorState state_;
  EditorHistory history_;
  bool open_ = false;
  bool draftRefusalTold_ = false;
  std::unique_ptr<RoutingQueue> queue_;
};

}  // namespace crestova
