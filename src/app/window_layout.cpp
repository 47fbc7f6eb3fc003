/*
 * Recomputes the layout from the window size, the elevation setting and the banner flag, then
 * hands the results to the map and the player.
 */
#include "app/window_layout.h"

#include "app/session_state.h"
#include "layout/screen_layout.h"

namespace crestova::app {

void WindowLayout::onWindowResize(const WindowSize&) { apply(); }

void WindowLayout::apply() {
  if (!window_) return;
  const WindowSize size = window_->windowSize();
  const layout::ScreenLayout layout = layout::computeScreenLayout(
      {size.width, size.height, state_.settings->showElevation, updateBannerShown_});
  if (state_.mapCreated) state_.map->setControlInsets(layout.mapControls);
  if (state_.player) state_.player->setBottomPadding(layout.cameraBottomPadding);
}

void WindowLayout::setUpdateBannerShown(bool shown) {
  // Stored before apply(), which reads it; without a window it waits for the next apply().
  updateBannerShown_ = shown;
  apply();
}

}  // namespace crestova::app
