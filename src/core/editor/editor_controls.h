#pragma once
// What the editor's controls show for a state: the HUD lines, the status line, and which buttons are
// enabled with the save button's reason.

#include <string>

#include "editor/editor_session.h"
#include "editor/editor_state.h"

namespace crestova {

struct EditorControlsView {
  std::string distance;  // "12.3 km"
  std::string ascent;    // "+450 m"
  std::string descent;   // "−120 m"
  std::string duration;  // formatClock of the total, "—" when 0
  std::string status;    // empty unless segments are routing
  bool statusLoading = false;
  std::string failure;  // empty unless segments could not be routed: how many and why
  bool retryOffered = false;
  bool undoEnabled = false;
  bool redoEnabled = false;
  bool saveEnabled = false;
  std::string saveTooltip;
  std::string profile;

  friend bool operator==(const EditorControlsView&, const EditorControlsView&) = default;
};

// Texts in the current interface language.
EditorControlsView editorControlsView(const EditorState& state, const EditorStatus& status);
// Why a segment could not be routed, in the current interface language.
std::string routingFailureText(const RoutingError& error);

}  // namespace crestova
