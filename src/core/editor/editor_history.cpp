/*
 * Keeps past and undone states on two stacks, newest at the back; the present state stays with the
 * caller, who passes it in and adopts the one returned.
 */
#include "editor/editor_history.h"

namespace crestova {

void EditorHistory::record(const EditorState& current) {
  undo_.push_back(current);
  if (undo_.size() > kMaxUndo) undo_.pop_front();
  redo_.clear();
}

std::optional<EditorState> EditorHistory::undo(const EditorState& current) {
  // Returning before the push leaves the redo side untouched when there is nothing to undo.
  if (undo_.empty()) return std::nullopt;
  redo_.push_back(current);
  EditorState previous = std::move(undo_.back());
  undo_.pop_back();
  return previous;
}

std::optional<EditorState> EditorHistory::redo(const EditorState& current) {
  if (redo_.empty()) return std::nullopt;
  undo_.push_back(current);
  if (undo_.size() > kMaxUndo) undo_.pop_front();
  EditorState next = std::move(redo_.back());
  redo_.pop_back();
  return next;
}

void EditorHistory::clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace crestova
