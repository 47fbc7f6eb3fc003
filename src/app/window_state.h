#pragma once
// The window's own events: hiding and closing save the settings, fullscreen and map clicks reach
// cinema mode when it is offered.

#include "app/cinema_mode.h"
#include "app/preferences_keeper.h"
#include "app/screen_events.h"

namespace crestova::app {

class WindowState : public WindowStateEvents {
 public:
  explicit WindowState(PreferencesKeeper& preferences) : preferences_(preferences) {}
  // None: cinema mode is not offered.
  void setCinemaMode(CinemaMode* cinema) { cinema_ = cinema; }

  void onWindowHidden() override { preferences_.save(); }
  void onWindowClosing() override { preferences_.save(); }
  void onFullScreenChanged(bool fullScreen) override {
    if (cinema_) cinema_->onFullScreenChanged(fullScreen);
  }
  void onMapClicked() override {
    if (cinema_) cinema_->reveal();
  }

 private:
  PreferencesKeeper& preferences_;
  CinemaMode* cinema_ = nullptr;
};

}  // namespace crestova::app
