#pragma once
// Undo and redo of whole editor states; the undo side keeps the 50 latest.

#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "editor/editor_state.h"

namespace crestova {

class EditorHistory {
 public:
  static constexpr std::size_t kMaxUndo = 50;

  // Before every edit: the state being left becomes undoable, and what was undone is forgotten.
  void record(const EditorState& current);
  // The state to return to, with `current` kept for redo; none when there is nothing to undo.
  std::optional<EditorState> undo(const EditorState& current);
  std::optional<EditorState> redo(const EditorState& current);
  void clear();

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  std::size_t undoDepth() const { return undo_.size(); }

 private:
  std::deque<EditorState> undo_;
  std::vector<EditorState> redo_;
};

}  // namespace crestova
