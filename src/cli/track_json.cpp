/*
 * Turns computed track data into JSON objects whose keys keep the order in which they are set,
 * because ordered_json stores them that way. For a whole track, trackInfoJson computes the
 * statistics itself, copies their fields to its own top level and adds the waypoints. Optional
 * values pass through two small helpers, so an absent figure shows as null and its key is still
 * there.
 */
#include "cli/track_json.h"

#include "track/iso_time.h"

namespace crestova::cli {
namespace {

using nlohmann::ordered_json;

template <typename T>
ordered_json orNull(const std::optional<T>& value) {
  // Only an empty optional becomes null; a value of 0 is written as 0. Both branches name
  // ordered_json because the conditional operator needs one common type.
  return value ? ordered_json(*value) : ordered_json(nullptr);
}

ordered_json timeOrNull(const std::optional<std::int64_t>& ms) {
  return ms ? ordered_json(formatIsoTimeUtc(*ms)) : ordered_json(nullptr);
}

ordered_json lngLat(const LngLat& p) { return ordered_json::array({p.lon, p.lat}); }

}  // namespace

ordered_json stageToJson(const Stage& stage) {
  ordered_json j;
  j["index"] = stage.index;
  j["startIdx"] = stage.startIdx;
  j["endIdx"] = stage.endIdx;
  j["startTime"] = formatIsoTimeUtc(stage.startTime);
  j["endTime"] = formatIsoTimeUtc(stage.endTime);
  j["distanceMeters"] = stage.distanceMeters;
  j["gainMeters"] = stage.gainMeters;
  j["lossMeters"] = stage.lossMeters;
  j["durationSeconds"] = stage.durationSeconds;
  j["startCoord"] = lngLat(stage.startCoord);
  j["endCoord"] = lngLat(stage.endCoord);
  return j;
}

ordered_json statsToJson(const TrackStats& stats) {
  ordered_json j;
  j["distanceMeters"] = stats.distanceMeters;
  j["durationSeconds"] = orNull(stats.durationSeconds);
  j["minElevation"] = orNull(stats.minElevation);
  j["maxElevation"] = orNull(stats.maxElevation);
  j["gainMeters"] = stats.gainMeters;
  j["lossMeters"] = stats.lossMeters;
  j["pointCount"] = stats.pointCount;
  j["startedAt"] = timeOrNull(stats.startedAt);
  j["endedAt"] = timeOrNull(stats.endedAt);
  // The order is west, south, east, north, as in a GeoJSON bbox.
  j["bounds"] = stats.pointCount == 0 ? ordered_json(nullptr)
                                      : ordered_json::array({stats.bounds.west, stats.bounds.south,
                                                             stats.bounds.east, stats.bounds.north});
  // No stages at all gives null, while a list that is present but empty gives [].
  if (stats.stages) {
    ordered_json stages = ordered_json::array();
    for (const Stage& stage : *stats.stages) stages.push_back(stageToJson(stage));
    j["stages"] = std::move(stages);
  } else {
    j["stages"] = nullptr;
  }
  j["hrAvg"] = orNull(stats.hrAvg);
  j["hrMax"] = orNull(stats.hrMax);
  j["cadenceAvg"] = orNull(stats.cadenceAvg);
  j["powerAvg"] = orNull(stats.powerAvg);
  j["powerMax"] = orNull(stats.powerMax);
  return j;
}

ordered_json waypointToJson(const Waypoint& waypoint) {
  ordered_json position = ordered_json::array({waypoint.position.lon, waypoint.position.lat});
  // Two numbers without an elevation, three with one; the "elevation" key below comes from the
  // waypoint's own field instead.
  if (waypoint.position.ele) position.push_back(*waypoint.position.ele);
  ordered_json j;
  j["name"] = orNull(waypoint.name);
  j["position"] = std::move(position);
  j["elevation"] = orNull(waypoint.ele);
  return j;
}

ordered_json trackInfoJson(const std::string& file, const TrackFileResult& read) {
  ordered_json j;
  j["file"] = file;
  j["name"] = orNull(read.track.name);
  j["pointCount"] = read.track.coordinates.size();  // kept in this place when the statistics follow
  // Held in a variable because items() only refers to its object; looping over a temporary could
  // leave that reference dangling.
  const ordered_json stats = statsToJson(computeTrackStats(read.track));
  for (const auto& [key, value] : stats.items()) j[key] = value;
  ordered_json waypoints = ordered_json::array();
  for (const Waypoint& w : read.waypoints) waypoints.push_back(waypointToJson(w));
  j["waypoints"] = std::move(waypoints);
  return j;
}

}  // namespace crestova::cli
