/*
 * Decides when the visible part of the map deserves a new POI lookup while the editor is active.
 * Each camera stop restarts a timer, and when it fires the view is compared with the last one
 * explored.
 */
#include "app/poi_exploration.h"

#include <cmath>

namespace crestova::app {

bool worthExploring(const std::optional<MapView>& last, const MapView& view) {
  if (view.zoom < 9) return false;
  if (!last) return true;
  const double moved = std::hypot(view.centerLng - last->centerLng, view.centerLat - last->centerLat);
  // At zoom 12 the limit is 0.02 * 4 = 0.08 degrees; at zoom 14 it is 0.02.
  const bool near = moved <= 0.02 * std::pow(2.0, 14.0 - view.zoom);
  return !(near && std::abs(view.zoom - last->zoom) < 1.0);
}

void PoiExploration::onMoveEnd() {
  if (!parts_.editorActive()) return;
  parts_.timer->start(kDelayMs, [this] { explore(); });
}

void PoiExploration::reset() {
  parts_.timer->stop();
  last_.reset();
}

void PoiExploration::explore() {
  // Checked again because the editor may have closed during the delay.
  if (!parts_.editorActive()) return;
  const auto view = parts_.currentView();
  const auto kinds = parts_.visibleKinds();
  if (!view || kinds.empty() || !worthExploring(last_, *view)) return;
  // Remembered before the answer, so a failed lookup is not repeated for a nearby view.
  last_ = *view;
  parts_.explorer->explore(*view, kinds, [this](bool ok) {
    if (ok && parts_.editorActive()) parts_.showPois();
  });
}

}  // namespace crestova::app
