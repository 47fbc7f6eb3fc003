/*
 * Turns an editor state and its routing status into finished texts and button flags. The figures
 * come from routeTotals, the loading and failure lines from the status, and both inputs together
 * decide whether saving is enabled. Each call builds a fresh view and keeps nothing.
 */
#include "editor/editor_controls.h"

#include <cmath>

#include "codec/fixed_decimal.h"
#include "editor/editor_route.h"
#include "i18n/formats.h"
#include "i18n/translate.h"

namespace crestova {

using codec::fixedDecimal;
using i18n::formatClock;
using i18n::translate;

EditorControlsView editorControlsView(const EditorState& state, const EditorStatus& status) {
  const RouteTotals totals = routeTotals(state);
  EditorControlsView view;
  // A true tie goes away from zero: 250 m is exactly 0.25 km and reads 0.3.
  view.distance = translate("editor.hud_distance", {{"km", fixedDecimal(totals.distanceM / 1000.0, 1)}});
  view.ascent = translate("editor.hud_ascent", {{"m", std::to_string(std::lround(totals.ascentM))}});
  view.descent = translate("editor.hud_descent", {{"m", std::to_string(std::lround(totals.descentM))}});
  view.duration =
      totals.durationS > 0 ? translate("editor.hud_duration", {{"duration", formatClock(totals.durationS)}}) : "—";
  if (status.loadingCount > 0) {
    view.status = translate("editor.routing_in_progress", {{"n", std::to_string(status.loadingCount)}});
    view.statusLoading = true;
  }
  if (!status.failed.empty()) {
    // The count covers all failures, the reason only the first one, which the check above
    // guarantees is there.
    view.failure =
        translate("editor.routing_failed", {{"n", std::to_string(status.failed.size())},
                                            {"reason", routingFailureText(status.failed.front().second)}});
    view.retryOffered = true;
  }
  view.undoEnabled = status.canUndo;
  view.redoEnabled = status.canRedo;
  const bool unrouted = status.loadingCount > 0 || !status.failed.empty();
  view.saveEnabled = state.waypoints.size() >= 2 && !unrouted;
  // Too few waypoints comes first, so that hint wins even while segments are loading or have
  // failed.
  if (state.waypoints.size() < 2) view.saveTooltip = translate("editor.empty_save_hint");
  else if (unrouted)
    view.saveTooltip = translate("editor.unsaved_segments_hint");
  else view.saveTooltip = translate("editor.save");
  view.profile = state.profile;
  return view;
}

std::string routingFailureText(const RoutingError& error) {
  if (error.type == RoutingErrorType::Network) {
    // The platform's own words (refused, timed out, host not found) after ours.
    std::string text = translate("editor.network_error");
    // The message may be empty, and the brackets are then left out.
    if (!error.message.empty()) text += " (" + error.message + ")";
    return text;
  }
  return translate("editor.routing_answer_error", {{"error", error.message}});
}

}  // namespace crestova
