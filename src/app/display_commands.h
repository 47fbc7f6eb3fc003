#pragma once
// The display switches that change what is drawn: the elevation profile, the slope colouring and
// the waypoints.

#include <functional>

#include "app/screen_events.h"
#include "prefs/preferences.h"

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
  // Also told when the waypoint switch changes (the map's waypoint layer).
  void onWaypointsShown(std::function<void()> refresh) { waypointsShown_ = std::move(refresh); }

 private:
  // What the profile, the layout and the line show follows the display settings.
  void follow(const Preferences& before);

  SessionState& state_;
  PreferencesKeeper& preferences_;
  WindowLayout& windowLayout_;
  SceneKeeper& scene_;
  ProfileMarkers& profileMarkers_;
  std::function<void()> waypointsShown_;
};

}  // namespace crestova::app
