#pragma once
// Multi-day stages: a track cut at every pause of four hours or more.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geo/lng_lat.h"
#include "track/track.h"

namespace crestova {

// A pause of at least this long between two recorded points starts a new day.
inline constexpr std::int64_t kStagePauseMs = 4LL * 60 * 60 * 1000;

struct Stage {
  int index = 0;               // day number, from 1
  std::size_t startIdx = 0;    // first point of the day in the track
  std::size_t endIdx = 0;      // last point of the day
  std::int64_t startTime = 0;  // epoch milliseconds of the first point
  std::int64_t endTime = 0;    // epoch milliseconds of the last point
  double distanceMeters = 0.0;
  double gainMeters = 0.0;
  double lossMeters = 0.0;
  double durationSeconds = 0.0;  // endTime - startTime, pauses within the day included
  LngLat startCoord;
  LngLat endCoord;

  friend bool operator==(const Stage&, const Stage&) = default;
};

// Adds the rise from `from` to `to` to gain, or the fall to loss. The sums saturate at the largest
// double, so that elevations near its limits (which a file may hold) never give an infinite climb.
void addClimb(double from, double to, double& gain, double& loss);

// At least two stages, or nothing when the track has no readable time for every point or no pause.
std::optional<std::vector<Stage>> detectStages(const std::vector<Position>& points,
                                               const std::optional<std::vector<std::string>>& coordTimes);

}  // namespace crestova
