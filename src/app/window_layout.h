#pragma once
// What the window's layout means for the map: the band at the bottom the camera keeps clear for the
// toolbar and the profile, and where the page puts its own controls.

#include "app/screen_events.h"
#include "app/screen_roles.h"

namespace crestova::app {

struct SessionState;

class WindowLayout : public WindowEvents {
 public:
  WindowLayout(SessionState& state, const ScreenRole<WindowView>& window) : state_(state), window_(window) {}

  void onWindowResize(const WindowSize& size) override;
  // After a change of the window, the profile's visibility or the player.
  void apply();
  // The update banner along the top edge: the map's top controls stand below it while it shows.
  void setUpdateBannerShown(bool shown);
  bool updateBannerShown() const { return updateBannerShown_; }

 private:
  SessionState& state_;
  const ScreenRole<WindowView>& window_;
  bool updateBannerShown_ = false;
};

}  // namespace crestova::app
