#pragma once
// The current track as one value: what was read and what was prepared from it for the map and the
// profile. Only the track session changes it; every other unit reads it.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/owned_value.h"
#include "scene/drawn_line.h"
#include "track/track.h"
#include "track/track_stats.h"
#include "track/track_text.h"

namespace crestova::app {

class TrackSession;

struct LoadedTrack {
  std::shared_ptr<const Track> track;
  std::optional<TrackStats> stats;
  std::shared_ptr<const std::vector<double>> distances;  // cumulative, metres to each point of the track
  // The points of the track the map draws, and their coordinates as the page takes them; the
  // travelled line and the slope colours are placed along this line.
  std::shared_ptr<const scene::DrawnLine> drawnLine;
  std::shared_ptr<const std::string> packedLine;
  std::optional<std::string> name;  // also the key of the track's photos and flags
  std::shared_ptr<const TrackText> text;
  std::optional<nlohmann::json> slopeGradient;  // worked out with the track
  std::vector<Waypoint> waypoints;
};

// Changed by the track session alone.
using CurrentTrack = OwnedValue<LoadedTrack, TrackSession>;

}  // namespace crestova::app
