#pragma once
// Keeps the map's drawing in step with the state: terrain and the track's layers after every style
// load, the slope colouring, and the player put back where it stood once the rebuilt map is idle.

#include <string>
#include <vector>

#include "app/session_state.h"

namespace crestova::app {

class ProfileMarkers;

// Drawing that follows the track's layers: rebuilt after them, removed when the track goes.
class SceneOverlay {
 public:
  virtual ~SceneOverlay() = default;
  virtual void applyOverlay() = 0;
  virtual void removeOverlay() = 0;
};

class SceneKeeper {
 public:
  SceneKeeper(SessionState& state, ProfileMarkers& profileMarkers);

  // Registers for the map's notifications; once the map exists.
  void watchMap();
  // A full reload in another style; its load draws the scene again.
  void changeStyle(const std::string& styleId);
  // The current style has loaded and the scene has been drawn on it.
  bool styleLoaded() const { return styleLoaded_; }
  void applyScene();
  void refreshGradient();
  // Applied in the order added, after the track's layers.
  void addOverlay(SceneOverlay& overlay) { overlays_.push_back(&overlay); }
  // The track is gone: every overlay is removed.
  void removeOverlays();

 private:
  void handleStyleLoaded();
  void handleIdle();
  void handleMoveEnd();

  SessionState& state_;
  ProfileMarkers& profileMarkers_;
  bool inMoveEnd_ = false;
  bool styleLoaded_ = false;
  std::vector<SceneOverlay*> overlays_;
};

}  // namespace crestova::app
