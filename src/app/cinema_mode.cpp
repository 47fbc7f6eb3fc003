/*
 * Keeps the cinema and reveal flags and pushes them to the window and the map controls through
 * show() after each change.
 */
#include "app/cinema_mode.h"

namespace crestova::app {

CinemaMode::CinemaMode(const ScreenRole<WindowView>& window, CinemaParts parts)
    : window_(window), parts_(std::move(parts)) {}

void CinemaMode::show() {
  window_->setCinemaMode(on_);
  window_->setCinemaReveal(on_ && revealed_);
  if (parts_.setMapControlsHidden) parts_.setMapControlsHidden(on_ && !revealed_);
}

void CinemaMode::toggle() {
  if (on_) {
    // Cleared before fullscreen is left, so the change this causes finds the mode off and returns
    // early.
    on_ = false;
    revealed_ = false;
    ++revealGeneration_;
    show();
    if (parts_.isFullScreen && parts_.isFullScreen() && parts_.setFullScreen) parts_.setFullScreen(false);
    return;
  }
  on_ = true;
  show();
  if (parts_.setFullScreen) parts_.setFullScreen(true);
}

void CinemaMode::reveal() {
  if (!on_) return;
  revealed_ = true;
  show();
  // A second click 2000 ms after the first makes the first timer stale, so the controls hide at
  // 5000 ms, not 3000.
  const int generation = ++revealGeneration_;
  parts_.later(kCinemaRevealMs, [this, generation] {
    if (generation != revealGeneration_) return;
    revealed_ = false;
    show();
  });
}

void CinemaMode::onFullScreenChanged(bool fullScreen) {
  if (fullScreen || !on_) return;
  // Left by other means: the mode ends, a pending reveal runs out by itself.
  on_ = false;
  revealed_ = false;
  show();
}

}  // namespace crestova::app
