#pragma once
// The contents of the map's popup cards, and of the elevation profile's marker cards. Texts are
// plain (the screen never reads them as markup); descriptions arrive as markup and are made plain.

#include <optional>
#include <string>
#include <vector>

#include "app/screen.h"
#include "media/flag_store.h"
#include "media/photo_store.h"
#include "profile/profile_markers.h"
#include "services/poi_record.h"
#include "track/track.h"
#include "track/track_stats.h"

namespace crestova::app {

// The edit link of a flag card carries this prefix and the flag's id.
inline constexpr const char* kFlagEditLinkPrefix = "flag-edit:";

PopupCard waypointCard(const std::optional<std::string>& name, std::optional<double> elevation,
                       const std::optional<std::string>& description);
// Remaining distance only with statistics.
PopupCard kmCard(double km, const std::optional<TrackStats>& stats);
// Figures only when the stage with that number exists.
PopupCard stageCard(int day, const std::optional<TrackStats>& stats);
PopupCard flagCard(const FlagRecord& flag);
// The photo frame is filled later with the stored image.
PopupCard photoCard(const PhotoRecord& photo);
PopupCard poiCard(const std::string& kind, const std::optional<std::string>& name,
                  std::optional<double> elevation, const std::optional<std::string>& osmId);

// The card for a marker of the elevation profile: a waypoint with its file's description, or a point
// of interest with its OpenStreetMap link.
PopupCard profileMarkerCard(const ProfileMarker& marker, const std::vector<Waypoint>& waypoints);

// "1 h 00 min" from 3599 s.
std::string stageDurationText(double seconds);

}  // namespace crestova::app
