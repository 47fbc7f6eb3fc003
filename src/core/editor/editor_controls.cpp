/*
 * Turns the editor's state and status into ready texts and button flags without keeping anything
 * of its own. The figures come from routeTotals, so segments awaiting a new route still count with
 * their old ones.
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
  view.distance = translate("editor.hud_distance", {{"km", fixedDecimal(totals.distanceM / 1000.0, 1)}});
  view.ascent = translate("editor.hud_ascent", {{"m", std::to_string(std::lround(totals.ascentM))}});
  view.descent = translate("editor.hud_descent", {{"m", std::to_string(std::lround(totals.descentM))}});
  view.duration =
      totals.durationS > 0 ? translate("editor.hud_duration", {{"duration", formatClock(totals.durationS)}}) : "—";
  // With nothing loading, the status text stays empty and its flag false.
  if (status.loadingCount > 0) {
    view.status = translate("editor.routing_in_progress", {{"n", std::to_string(status.loadingCount)}});
    view.statusLoading = true;
  }
  view.undoEnabled = status.canUndo;
  view.redoEnabled = status.canRedo;
  // Same rule as canSave, but with the count taken from the status passed in.
  view.saveEnabled = state.waypoints.size() >= 2 && status.loadingCount == 0;
  // The missing waypoints are named first: with fewer than two, waiting for routes would not make
  // saving possible.
  if (state.waypoints.size() < 2) view.saveTooltip = translate("editor.empty_save_hint");
  else if (status.loadingCount > 0) view.saveTooltip = translate("editor.unsaved_segments_hint");
  else view.saveTooltip = translate("editor.save");
  view.profile = state.profile;
  return view;
}

}  // namespace crestova
