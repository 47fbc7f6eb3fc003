/*
 * Keeps the marker overlays on the map in step with the session state. applyOverlay lists the
 * track's flags and photos, draws the stage discs, and draws the icon layers once their images are
 * registered. The refresh methods can also be called singly; each shows its overlay when there is
 * something to show and removes it otherwise.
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
  state_.settings.showKmMarkers = on;
  refreshKmMarkers();
  preferences_.save();
}

// The order matters: the map is asked about its style only after it is known to exist.
bool MapMarkers::canDraw() const { return state_.mapCreated && state_.map && state_.map->isStyleLoaded(); }

void MapMarkers::listTrackData() {
  // An unchanged key keeps the lists in memory, so a style reload does not read the stores again.
  if (state_.trackName == listedKey_) return;
  listedKey_ = state_.trackName;
  state_.flags = state_.trackName ? loadFlags(store_, *state_.trackName) : std::vector<FlagRecord>{};
  // Photos a bundle import stores under the new key meanwhile are merged by id, never held twice.
  const std::string key = state_.trackName.value_or("");
  // A list that already carries the new key is kept, and the stored photos are merged into it.
  if (state_.photos.trackKey() != key) state_.photos.reset(key);
  if (state_.trackName && photos_) state_.photos.applyListing(key, photos_->listPhotos(key));
}

void MapMarkers::applyOverlay() {
  // Listing comes before the drawing test, so the lists follow the track even while no style is
  // loaded.
  listTrackData();
  if (!canDraw()) return;
  // Discs need no icons and go first, which puts them beneath the icon layers added later.
  refreshStages();
  // The icon layers need their icons: registered first, once per style.
  state_.map->loadMarkerImages([this] {
    // Tested again because the style may have been replaced while the images were loading.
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
  if (state_.track && state_.settings.showWaypoints && !state_.waypoints.empty()) {
    // The last argument raises layers that already exist to the top. Waypoints and kilometre pins
    // ask for this; stages, flags and photos keep their place when their data is replaced.
    state_.map->showOverlay(scene::waypointOverlay(), scene::waypointFeatures(state_.waypoints), true);
  } else {
    state_.map->removeOverlay(scene::waypointOverlay());
  }
}

void MapMarkers::refreshKmMarkers() {
  if (!canDraw()) return;
  if (state_.track && state_.distances && state_.settings.showKmMarkers) {
    state_.map->showOverlay(scene::kmOverlay(),
                            scene::kmMarkerFeatures(state_.track->coordinates, *state_.distances), true);
  } else {
    state_.map->removeOverlay(scene::kmOverlay());
  }
}

void MapMarkers::refreshStages() {
  if (!canDraw()) return;
  // One stage is the whole track, so discs appear from two stages on.
  if (state_.track && state_.stats && state_.stats->stages && state_.stats->stages->size() >= 2) {
    state_.map->showOverlay(scene::stageOverlay(), scene::stageFeatures(*state_.stats->stages), false);
  } else {
    state_.map->removeOverlay(scene::stageOverlay());
  }
}

void MapMarkers::refreshFlags() {
  if (!canDraw()) return;
  if (state_.track && !state_.flags.empty()) {
    state_.map->showOverlay(scene::flagOverlay(), flagFeatures(state_.flags), false);
  } else {
    state_.map->removeOverlay(scene::flagOverlay());
  }
}

void MapMarkers::refreshPhotos() {
  if (!canDraw()) return;
  if (state_.track && state_.settings.showPhotos && !state_.photos.records().empty()) {
    state_.map->showOverlay(scene::photoOverlay(), photoFeatures(state_.photos.records()), false);
  } else {
    state_.map->removeOverlay(scene::photoOverlay());
  }
}

}  // namespace crestova::app
