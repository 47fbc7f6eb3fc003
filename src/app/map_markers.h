#pragma once
// The markers along the track on the map: the stage discs, then the marker icons, then the icon
// layers (waypoints, kilometre pins, flags, photos), after every style load and track load. The
// track key's flags and photos are listed when the key changes.

#include <optional>
#include <string>

#include "app/scene_keeper.h"
#include "app/screen_events.h"
#include "media/photo_store.h"
#include "storage/key_value_store.h"

namespace crestova::app {

struct SessionState;
class PreferencesKeeper;

class MapMarkers : public MarkerEvents, public SceneOverlay {
 public:
  // The photo store may be null: no photos are listed.
  MapMarkers(SessionState& state, PreferencesKeeper& preferences, KeyValueStore& store, PhotoStore* photos);

  void onShowKmMarkers(bool on) override;

  void applyOverlay() override;
  void removeOverlay() override;

  void refreshWaypoints();
  void refreshKmMarkers();
  void refreshStages();
  void refreshFlags();
  void refreshPhotos();
  // Reads the track's stored flags and photos, once per track key.
  void listTrackData();

 private:
  bool canDraw() const;

  SessionState& state_;
  PreferencesKeeper& preferences_;
  KeyValueStore& store_;
  PhotoStore* photos_;
  std::optional<std::string> listedKey_;
};

}  // namespace crestova::app
