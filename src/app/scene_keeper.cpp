/*
 * Redraws terrain, track layers, markers and overlays whenever a style has loaded, since a new
 * style starts without them. The player is put back in two steps: applyScene() sets its progress
 * at once and raises settleOnIdle, and the next idle notification sets it again and lowers the
 * flag. Both steps work on the shared SessionState.
 */
#include "app/scene_keeper.h"

#include "app/profile_markers.h"
#include "scene/slope_gradient.h"
#include "scene/track_layers.h"

namespace crestova::app {

SceneKeeper::SceneKeeper(SessionState& state, ProfileMarkers& profileMarkers)
    : state_(state), profileMarkers_(profileMarkers) {}

void SceneKeeper::watchMap() {
  state_.map->onStyleLoaded([this] { handleStyleLoaded(); });
  // A style that loaded before the registration may send no further notification, so its scene is
  // drawn directly.
  if (state_.map->isStyleLoaded()) handleStyleLoaded();
  state_.map->onMoveEnd([this] { handleMoveEnd(); });
  state_.map->onIdle([this] { handleIdle(); });
}

void SceneKeeper::handleStyleLoaded() {
  styleLoaded_ = true;
  applyScene();
}

void SceneKeeper::changeStyle(const std::string& styleId) {
  // Lowered before the call, so that a load reported from within setStyle() is not overwritten.
  styleLoaded_ = false;
  state_.map->setStyle(styleId);
}

void SceneKeeper::handleIdle() {
  if (!state_.settleOnIdle) return;
  // Lowered first, so each rebuild settles the player once and later idles pass by.
  state_.settleOnIdle = false;
  if (state_.player) state_.player->setProgress(state_.player->state().progress, true);
}

void SceneKeeper::handleMoveEnd() {
  // The safety pass moves the camera itself, which ends another movement.
  if (inMoveEnd_) return;
  inMoveEnd_ = true;
  if (state_.player && !state_.player->state().playing) state_.player->safetyTick();
  inMoveEnd_ = false;
}

void SceneKeeper::applyScene() {
  if (!state_.mapCreated) return;
  state_.map->applyTerrain(state_.settings->exaggeration, state_.settings->style);
  if (state_.current->track) {
    if (state_.current->packedLine) {
      state_.map->addTrackLayers(*state_.current->track, state_.current->packedLine);
    } else {
      state_.map->addTrackLayers(*state_.current->track);
    }
    // The track line has just been added again, so its colouring has to be set anew.
    refreshGradient();
    profileMarkers_.refreshPois();
  }
  for (SceneOverlay* overlay : overlays_) overlay->applyOverlay();
  if (state_.player && state_.userMoved) {
    state_.player->setProgress(state_.player->state().progress, false);
    state_.settleOnIdle = true;
  }
}

void SceneKeeper::removeOverlays() {
  if (!state_.mapCreated) return;
  for (SceneOverlay* overlay : overlays_) overlay->removeOverlay();
}

void SceneKeeper::refreshGradient() {
  // Without the track line there is nothing to colour; applyScene() calls this again after adding
  // it.
  if (!state_.mapCreated || !state_.map->hasLayer(scene::kTrackLineLayer)) return;
  if (state_.settings->showGradient && state_.current->track) {
    // Worked out with the track when it loaded; a big track's colours are too slow to redo here.
    state_.map->setTrackGradient(state_.current->slopeGradient ? state_.current->slopeGradient
                                                               : buildSlopeGradient(*state_.current->track));
  } else {
    state_.map->setTrackGradient(std::nullopt);
  }
}

}  // namespace crestova::app
