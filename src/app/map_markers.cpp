/*
 * Turns the session's waypoints, distances, stages, flags and photos into map overlays. Each
 * refresh looks at the current state and either shows its overlay or removes it, so it can be
 * repeated after any change. applyOverlay runs them all: stored data first, then the stage discs,
 * then the icon layers from a callback once their images are registered.
 */
#include "app/map_markers.h"

#include "app/preferences_keeper.h"
#include "app/session_state.h"
#include "scene/marker_layers.h"

namespace crestova::app {

MapMarkers::MapMarkers(SessionState& state, PreferencesKeeper& preferences, KeyValueStore& store,
                       PhotoStore* photos)
    : state_(state), preferences_(preferences), store_(store), photos_(photos) {}

void MapMarkers::onShowKmMarkers(bool on) {
  // The refresh below reads the switch from the settings, so the change has to come first.
  preferences_.change([on](Preferences& settings) { settings.showKmMarkers = on; });
  refreshKmMarkers();
}

// Sources and layers need a loaded style. Until then the refreshes return without effect, and
// applyOverlay has to run again after the style load.
bool MapMarkers::canDraw() const { return state_.mapCreated && state_.map && state_.map->isStyleLoaded(); }

void MapMarkers::listTrackData() {
  // Both sides are optional: a first call with a nameless track matches the empty listedKey_ and
  // returns, while going from a named track to a nameless one passes and empties the flags.
  if (state_.current->name == listedKey_) return;
  listedKey_ = state_.current->name;
  state_.flags = state_.current->name ? loadFlags(store_, *state_.current->name) : std::vector<FlagRecord>{};
  // Photos a bundle import stores under the new key meanwhile are merged by id, never held twice.
  const std::string key = state_.current->name.value_or("");
  if (state_.photos.trackKey() != key) state_.photos.reset(key);
  if (state_.current->name && photos_) state_.photos.applyListing(key, photos_->listPhotos(key));
}

void MapMarkers::applyOverlay() {
  // Listed before the drawing test, so the session holds the right flags and photos even while the
  // map cannot draw.
  listTrackData();
  if (!canDraw()) return;
  refreshStages();
  // The icon layers need their icons: registered first, once per style.
  state_.map->loadMarkerImages([this] {
    // The images may arrive later, when another style is loading, so the test is repeated.
    if (!canDraw()) return;
    refreshWaypoints();
    refreshKmMarkers();
    refreshFlags();
    refreshPhotos();
    state_.map->setClickableLayers(scene::clickableLayers());
  });
}

void MapMarkers::removeOverlay() {
  listTrackData();
  if (!state_.mapCreated) return;
  state_.map->removeOverlay(scene::waypointOverlay());
  state_.map->removeOverlay(scene::kmOverlay());
  state_.map->removeOverlay(scene::stageOverlay());
  state_.map->removeOverlay(scene::flagOverlay());
  state_.map->removeOverlay(scene::photoOverlay());
}

void MapMarkers::refreshWaypoints() {
  if (!canDraw()) return;
  if (state_.current->track && state_.settings->showWaypoints && !state_.current->waypoints.empty()) {
    // Raised on every refresh; in applyOverlay the kilometre pins are raised next and so end up
    // above the waypoints.
    state_.map->showOverlay(scene::waypointOverlay(), scene::waypointFeatures(state_.current->waypoints),
                            true);
  } else {
    state_.map->removeOverlay(scene::waypointOverlay());
  }
}

void MapMarkers::refreshKmMarkers() {
  if (!canDraw()) return;
  if (state_.current->track && state_.current->distances && state_.settings->showKmMarkers) {
    state_.map->showOverlay(
        scene::kmOverlay(),
        scene::kmMarkerFeatures(state_.current->track->coordinates, *state_.current->distances), true);
  } else {
    state_.map->removeOverlay(scene::kmOverlay());
  }
}

void MapMarkers::refreshStages() {
  if (!canDraw()) return;
  // A single stage gets no disc; from two on they are drawn.
  if (state_.current->track && state_.current->stats && state_.current->stats->stages &&
      state_.current->stats->stages->size() >= 2) {
    state_.map->showOverlay(scene::stageOverlay(), scene::stageFeatures(*state_.current->stats->stages),
                            false);
  } else {
    state_.map->removeOverlay(scene::stageOverlay());
  }
}

void MapMarkers::refreshFlags() {
  if (!canDraw()) return;
  // Flags have no switch in the settings: a track and a non-empty list are enough.
  if (state_.current->track && !state_.flags.empty()) {
    state_.map->showOverlay(scene::flagOverlay(), flagFeatures(state_.flags), false);
  } else {
    state_.map->removeOverlay(scene::flagOverlay());
  }
}

void MapMarkers::refreshPhotos() {
  if (!canDraw()) return;
  if (state_.current->track && state_.settings->showPhotos && !state_.photos.records().empty()) {
    state_.map->showOverlay(scene::photoOverlay(), photoFeatures(state_.photos.records()), false);
  } else {
    state_.map->removeOverlay(scene::photoOverlay());
  }
}

}  // namespace crestova::app
