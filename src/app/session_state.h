#pragma once
// The state the controller's units share: the settings, the current track and its player, the map's
// progress through its style loads, and the profile once startup has built it. The screen is not
// here: each unit holds the roles of it that it uses.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/loaded_track.h"
#include "app/map_scene.h"
#include "app/photo_list.h"
#include "app/profile_view.h"
#include "core/player/track_player.h"
#include "media/flag_store.h"
#include "media/photo_store.h"
#include "prefs/preferences.h"
#include "scene/drawn_line.h"
#include "services/poi_record.h"
#include "services/surface_segment.h"
#include "track/bundle.h"
#include "track/track.h"
#include "track/track_stats.h"
#include "track/track_text.h"

namespace crestova::app {

class PreferencesKeeper;

// The settings: the other units read them and change them through the keeper, which saves and
// announces each change. `progress` is unused: the player holds it.
using KeptPreferences = OwnedValue<Preferences, PreferencesKeeper>;

struct SessionState {
  KeptPreferences settings;
  CurrentTrack current;
  std::unique_ptr<TrackPlayer> player;
  PhotoList<PhotoRecord> photos;         // of the track key
  std::vector<FlagRecord> flags;         // of the track key
  std::vector<SurfaceSegment> surfaces;  // of the current track

  bool mapCreated = false;
  bool userMoved = false;     // the camera is the player's, not the fit's
  bool settleOnIdle = false;  // put the player back once the rebuilt scene is idle

  MapScene* map = nullptr;
  ProfileView* profile = nullptr;
};

}  // namespace crestova::app
