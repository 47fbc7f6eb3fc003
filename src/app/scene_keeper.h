#pragma once
// Keeps the map's drawing in step with the state: terrain and the track's layers after every style
// load, the slope colouring, and the player put back where it stood once the rebuilt map is idle.

#include "app/session_state.h"

namespace crestova::app {

class ProfileMarkers;

class SceneKeeper {
 public:
  SceneKeeper(SessionState& state, ProfileMarkers& profileMarkers);

  // Registers for the map's notifications; once the map exists.
  void watchMap();
  void applyScene();
  void refreshGradient();

 private:
  void handleStyleLoaded();
  void handleIdle();
  void handleMoveEnd();

  SessionState& state_;
  ProfileMarkers& profileMarkers_;
  bool inMoveEnd_ = false;
};

}  // namespace crestova::app
