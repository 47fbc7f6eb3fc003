#pragma once
// What the elevation profile marks along the track: named waypoints, and sunrise and sunset for the
// planned departure at the chosen speed.

#include "app/session_state.h"

namespace crestova::app {

class ProfileMarkers {
 public:
  explicit ProfileMarkers(SessionState& state) : state_(state) {}

  void refreshPois();
  void refreshSunMarkers();

 private:
  SessionState& state_;
};

}  // namespace crestova::app
