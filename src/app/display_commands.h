#pragma once
// The display switches that change what is drawn: the elevation profile, the slope colouring and
// the waypoints.

#include "app/screen_events.h"

namespace crestova::app {

struct SessionState;
class PreferencesKeeper;
class ProfileMarkers;
class SceneKeeper;
class WindowLayout;

class DisplayCommands : public DisplayEvents {
 public:
  DisplayCommands(SessionState& state, PreferencesKeeper& preferences, WindowLayout& windowLayout,
                  SceneKeeper& scene, ProfileMarkers& profileMarkers);

  void onShowElevation(bool on) override;
  void onShowGradient(bool on) override;
  void onShowWaypoints(bool on) override;

 private:
  SessionState& state_;
  PreferencesKeeper& preferences_;
  WindowLayout& windowLayout_;
  SceneKeeper& scene_;
  ProfileMarkers& profileMarkers_;
};

}  // namespace crestova::app
