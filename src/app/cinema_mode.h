#pragma once
// Cinema mode: the window fullscreen, the toolbars and the map's own controls faded out; a click on
// the map shows them again for three seconds. Switched with "f" and left with Escape or by leaving
// fullscreen.

#include <functional>

#include "app/screen_roles.h"

namespace crestova::app {

inline constexpr int kCinemaRevealMs = 3000;

struct CinemaParts {
  // Asks for fullscreen or leaves it; a refusal is ignored.
  std::function<void(bool fullScreen)> setFullScreen;
  std::function<bool()> isFullScreen;
  // The map's four control corners: faded while `hidden`.
  std::function<void(bool hidden)> setMapControlsHidden;
  // Runs `then` once after `ms`.
  std::function<void(int ms, std::function<void()> then)> later;
};

class CinemaMode {
 public:
  CinemaMode(const ScreenRole<WindowView>& window, CinemaParts parts);

  void toggle();
  // A click on the map.
  void reveal();
  // The window's fullscreen state changed.
  void onFullScreenChanged(bool fullScreen);
  bool on() const { return on_; }
  bool revealed() const { return revealed_; }

 private:
  void show();

  const ScreenRole<WindowView>& window_;
  CinemaParts parts_;
  bool on_ = false;
  bool revealed_ = false;
  int revealGeneration_ = 0;  // a newer reveal or leaving outruns the older timer
};

}  // namespace crestova::app
