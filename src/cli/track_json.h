#pragma once
// Track statistics, stages and waypoints as JSON, for crestova-cli info.

#include <nlohmann/json.hpp>
#include <string>

#include "track/track_reader.h"
#include "track/track_stats.h"

namespace crestova::cli {

// Times as ISO 8601 UTC text, absent values as null, bounds null for a track without points.
nlohmann::ordered_json statsToJson(const TrackStats& stats);
nlohmann::ordered_json stageToJson(const Stage& stage);
nlohmann::ordered_json waypointToJson(const Waypoint& waypoint);

// {"file", "name", every statistics field, "waypoints"}.
nlohmann::ordered_json trackInfoJson(const std::string& file, const TrackFileResult& read);

}  // namespace crestova::cli
