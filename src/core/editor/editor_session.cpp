/*
 * Keeps one editor state and replaces it whole at every change. Adding, moving or deleting a
 * waypoint computes a new state and passes it to edit(), which records the old one for undo, sends
 * the changed segments to the routing queue and renders. Routes return through the queue's hooks,
 * which replace the state without a history entry. Opening, undo and redo cancel the running
 * requests and ask again for what the installed state still lacks.
 */
#include "editor/editor_session.h"

#include "editor/editor_draft.h"
#include "editor/editor_route.h"
#include "track/decimal_number.h"

namespace crestova {

EditorSession::EditorSession(SegmentRouter& router, KeyValueStore& store, WaypointIdSource newId, Hooks hooks)
    : store_(store), newId_(std::move(newId)), hooks_(std::move(hooks)) {
  RoutingQueue::Hooks queueHooks;
  queueHooks.current = [this]() -> const EditorState& { return state_; };
  queueHooks.apply = [this](EditorState next) {
    if (!open_) return;
    state_ = std::move(next);
    render();
  };
  queueHooks.failed = [this](const RoutingError& error) {
    if (!open_) return;
    // The queue stores the error before calling this, so the render already lists the segment as
    // failed when the message follows.
    render();
    if (hooks_.routingFailed) hooks_.routingFailed(error);
  };
  queueHooks.settled = [this] {
    if (open_) render();
  };
  queue_ = std::make_unique<RoutingQueue>(router, std::move(queueHooks));
}

EditorStatus EditorSession::status() const {
  EditorStatus status{history_.canUndo(), history_.canRedo(), loadingCount(state_), queue_->failures(state_)};
  // failures() lists only segments marked loading, so these were counted above: 3 loading with 1
  // failed gives 2 waiting.
  status.loadingCount -= status.failed.size();
  return status;
}

void EditorSession::open(EditorState state) {
  queue_->cancelAll();
  open_ = true;
  state_ = std::move(state);
  history_.clear();
  render();
  queue_->routeUnrouted(state_);
}

void EditorSession::close(bool deleteDraft) {
  queue_->cancelAll();
  open_ = false;
  state_ = EditorState{};
  history_.clear();
  if (deleteDraft) deleteEditorDraft(store_);
}

void EditorSession::edit(EditResult result) {
  if (!open_) return;
  history_.record(state_);
  state_ = std::move(result.state);
  // Routed first, so that the render no longer shows a failure the new request replaces.
  queue_->route(state_, result.dirty);
  render();
}

void EditorSession::addWaypoint(double lng, double lat) {
  edit(appendWaypoint(state_, lng, lat, std::nullopt, newId_));
}

void EditorSession::moveWaypoint(const std::string& id, double lng, double lat) {
  if (!waypointIndex(state_, id)) return;
  // Qualified, because the member of the same name hides the free function. An unknown id has
  // returned above and leaves no undo step.
  edit(crestova::moveWaypoint(state_, id, lng, lat, std::nullopt));
}

void EditorSession::insertIntoSegment(std::size_t index, double lng, double lat) {
  if (index >= state_.segments.size()) return;
  edit(insertWaypointAfter(state_, state_.waypoints[index].id, lng, lat, std::nullopt, newId_));
}

void EditorSession::setWaypointDetails(const std::string& id, const std::string& name,
                                       const std::string& description) {
  if (!waypointIndex(state_, id)) return;
  edit(crestova::setWaypointDetails(state_, id, std::string(trimWhiteSpace(name)),
                                    std::string(trimWhiteSpace(description))));
}

void EditorSession::deleteWaypoint(const std::string& id) {
  if (!waypointIndex(state_, id)) return;
  edit(crestova::deleteWaypoint(state_, id));
}

bool EditorSession::closeLoop() {
  if (!open_ || !canCloseLoop(state_)) return false;
  const EditorWaypoint first = state_.waypoints.front();
  edit(appendWaypoint(state_, first.lng, first.lat, first.elev, newId_));
  return true;
}

// The state may hold segments whose routes had not arrived when it was recorded. Cancelling
// forgets their requests and failures, so routeUnrouted() asks for them afresh.
void EditorSession::restore(EditorState state) {
  queue_->cancelAll();
  state_ = std::move(state);
  render();
  queue_->routeUnrouted(state_);
}

void EditorSession::undo() {
  if (!open_) return;
  if (auto previous = history_.undo(state_)) restore(std::move(*previous));
}

void EditorSession::redo() {
  if (!open_) return;
  if (auto next = history_.redo(state_)) restore(std::move(*next));
}

void EditorSession::clear() {
  if (!open_) return;
  history_.record(state_);
  queue_->cancelAll();
  EditorState empty;
  empty.profile = state_.profile;
  state_ = std::move(empty);
  render();
}

void EditorSession::changeProfile(const std::string& profile) { edit(setProfile(state_, profile)); }

void EditorSession::retryFailed() {
  if (!open_) return;
  queue_->retryFailed(state_);
  render();
}

void EditorSession::render() {
  if (hooks_.render) hooks_.render(state_, status());
  // The hook may itself have closed the editor, which empties state_; saving now would write that
  // empty state as the draft.
  if (!open_) return;
  // Every render writes the whole draft again: a refused one is retried at the next edit.
  const bool saved = saveEditorDraft(store_, state_);
  // Refused, refused, saved, refused calls the hook twice: at the first refusal and at the one
  // after the save.
  if (!saved && !draftRefusalTold_ && hooks_.draftNotSaved) hooks_.draftNotSaved();
  draftRefusalTold_ = !saved;
}

}  // namespace crestova
