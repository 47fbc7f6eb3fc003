#pragma once
// What the window's layout means for the map: the band at the bottom the camera keeps clear for the
// toolbar and the profile, and where the page puts its own controls.

#include "app/screen_events.h"

namespace crestova::app {

struct SessionState;

class WindowLayout : public WindowEvents {
 public:
  explicit WindowLayout(SessionState& state) : state_(state) {}

  void onWindowResize(const WindowSize& size) override;
  // After a change of the window, the profile's visibility or the player.
  void apply();

 private:
  SessionState& state_;
};

}  // namespace crestova::app
