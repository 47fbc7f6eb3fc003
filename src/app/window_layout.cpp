/*
 * Computes the screen layout from the window size, the elevation setting and the update banner,
 * then hands the control insets to the map and the bottom padding to the player, whichever of them
 * exist.
 */
#include "app/window_layout.h"

#include "app/session_state.h"
#include "layout/screen_layout.h"

namespace crestova::app {

void WindowLayout::onWindowResize(const WindowSize&) { apply(); }

void WindowLayout::apply() {
  if (!state_.screen) return;
  const WindowSize size = state_.screen->windowSize();
  const layout::ScreenLayout layout = layout::computeScreenLayout(
      {size.width, size.height, state_.settings.showElevation, state_.updateBannerShown});
  if (state_.mapCreated) state_.map->setControlInsets(layout.mapControls);
  if (state_.player) state_.player->setBottomPadding(layout.cameraBottomPadding);
}

}  // namespace crestova::app
