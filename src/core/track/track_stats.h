#pragma once
// Statistics of a track, computed once when it becomes current, and small derived quantities.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "geo/bounds.h"
#include "geo/lng_lat.h"
#include "track/stages.h"
#include "track/track.h"

namespace crestova {

struct TrackStats {
  double distanceMeters = 0.0;
  std::optional<double> durationSeconds;  // may be negative when the times run backwards
  std::optional<double> minElevation;
  std::optional<double> maxElevation;
  double gainMeters = 0.0;
  double lossMeters = 0.0;  // positive
  std::size_t pointCount = 0;
  std::optional<std::int64_t> startedAt;  // epoch milliseconds of the first recorded time
  std::optional<std::int64_t> endedAt;    // epoch milliseconds of the last recorded time
  Bounds bounds;                          // all zero for a track without points
  std::optional<std::vector<Stage>> stages;
  std::optional<double> hrAvg;
  std::optional<double> hrMax;
  std::optional<double> cadenceAvg;
  std::optional<double> powerAvg;
  std::optional<double> powerMax;

  friend bool operator==(const TrackStats&, const TrackStats&) = default;
};

TrackStats computeTrackStats(const Track& track);

// 0 for the first point, then the running sum of haversineMeters between consecutive points.
std::vector<double> cumulativeDistances(const std::vector<Position>& points);

// The point `progress` (clamped to 0..1) of the way along the track; nothing below 2 points.
std::optional<LngLat> positionAtProgress(const Track& track, double progress);

// Seconds the animation lasts at speedKmh; the speed must be positive.
double animationDurationSeconds(double distanceMeters, double speedKmh);

// Hours of walking: 4 km an hour plus an hour per 300 m of climb.
double walkingTimeHours(double distanceMeters, double climbMeters);

}  // namespace crestova
