/*
 * Turns a track's points, recorded times and sensor series into a TrackStats, and finds places
 * along the line by distance. computeTrackStats gathers bounds, elevation range, distance and
 * climb in one pass over the points, then adds the times, the stages and the sensor figures, which
 * stay empty when a series has no finite value. positionAtProgress searches the running distances
 * that cumulativeDistances builds. Nothing is kept between calls.
 */
#include "track/track_stats.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geo/haversine.h"
#include "track/iso_time.h"

namespace crestova {
namespace {

bool hasElevation(const Position& p) { return p.ele && std::isfinite(*p.ele); }

// Both values are set or both are empty, never just one.
struct SeriesSummary {
  std::optional<double> mean;
  std::optional<double> max;
};

// Missing and non-finite readings count neither in the sum nor in the divisor: 120, none, 140
// gives a mean of 130 and a maximum of 140.
SeriesSummary summarise(const std::optional<SensorSeries>& series) {
  if (!series) return {};
  double sum = 0.0;
  double largest = -std::numeric_limits<double>::infinity();
  std::size_t count = 0;
  for (const auto& value : *series) {
    if (!value || !std::isfinite(*value)) continue;
    sum += *value;
    largest = std::max(largest, *value);
    ++count;
  }
  if (count == 0) return {};
  const double n = static_cast<double>(count);
  if (std::isinf(sum)) {
    // Values near the largest double overflow the sum; their shares do not.
    sum = 0.0;
    // Two readings of 1.5e308 add up to infinity, but their halves, 0.75e308 each, add up to the
    // right mean of 1.5e308.
    for (const auto& value : *series) {
      if (value && std::isfinite(*value)) sum += *value / n;
    }
    return {sum, largest};
  }
  return {sum / n, largest};
}

}  // namespace

TrackStats computeTrackStats(const Track& track) {
  TrackStats stats;
  const auto& points = track.coordinates;
  stats.pointCount = points.size();

  if (!points.empty()) {
    // Starts as a box around the first point; starting from zeros would stretch every box to reach
    // 0, 0.
    Bounds b{points[0].lon, points[0].lat, points[0].lon, points[0].lat};
    for (std::size_t i = 0; i < points.size(); ++i) {
      const Position& p = points[i];
      b.west = std::min(b.west, p.lon);
      b.south = std::min(b.south, p.lat);
      b.east = std::max(b.east, p.lon);
      b.north = std::max(b.north, p.lat);
      if (hasElevation(p)) {
        // value_or makes the first usable elevation its own starting minimum and maximum.
        stats.minElevation = std::min(stats.minElevation.value_or(*p.ele), *p.ele);
        stats.maxElevation = std::max(stats.maxElevation.value_or(*p.ele), *p.ele);
      }
      if (i == 0) continue;
      const Position& prev = points[i - 1];
      stats.distanceMeters += haversineMeters(prev, p);
      // A point without elevation breaks the chain: no climb is counted across it.
      if (hasElevation(prev) && hasElevation(p))
        addClimb(*prev.ele, *p.ele, stats.gainMeters, stats.lossMeters);
    }
    stats.bounds = b;
  }

  // coordTimes skips points without a time, so front and back are the first and last recorded
  // times, not necessarily those of the end points.
  if (track.coordTimes && !track.coordTimes->empty()) {
    stats.startedAt = parseIsoTimeMs(track.coordTimes->front());
    stats.endedAt = parseIsoTimeMs(track.coordTimes->back());
    if (stats.startedAt && stats.endedAt) {
      stats.durationSeconds = static_cast<double>(*stats.endedAt - *stats.startedAt) / 1000.0;
    }
  }

  stats.stages = detectStages(points, track.coordTimes);

  const auto hr = summarise(track.heartRates);
  stats.hrAvg = hr.mean;
  stats.hrMax = hr.max;
  stats.cadenceAvg = summarise(track.cadences).mean;
  const auto power = summarise(track.powers);
  stats.powerAvg = power.mean;
  stats.powerMax = power.max;
  return stats;
}

std::vector<double> cumulativeDistances(const std::vector<Position>& points) {
  std::vector<double> distances;
  distances.reserve(points.size());
  double sum = 0.0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) sum += haversineMeters(points[i - 1], points[i]);
    distances.push_back(sum);
  }
  return distances;
}

std::optional<LngLat> positionAtProgress(const Track& track, double progress) {
  const auto& points = track.coordinates;
  // Also keeps points.size() - 1 and c.back() below valid.
  if (points.size() < 2) return std::nullopt;
  // A progress that is not a number counts as the start rather than poisoning the position.
  const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
  const std::vector<double> c = cumulativeDistances(points);
  const double target = p * c.back();

  // Halves the range until lo and hi are neighbours, keeping c[lo] at or below target; hi is the
  // last point or lies beyond target. With distances 0, 100, 300, 400 and progress 0.5, target is
  // 200, the search ends on 100 and 300, and fraction is 0.5.
  std::size_t lo = 0;
  std::size_t hi = points.size() - 1;
  while (lo < hi - 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (c[mid] <= target) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double span = c[hi] - c[lo];
  // The span is zero only when the last two points coincide; fraction is then 0 / 1, not a NaN
  // from 0 / 0.
  const double fraction = (target - c[lo]) / (span == 0.0 ? 1.0 : span);
  const Position& a = points[lo];
  const Position& b = points[hi];
  return LngLat{a.lon + (b.lon - a.lon) * fraction, a.lat + (b.lat - a.lat) * fraction};
}

double animationDurationSeconds(double distanceMeters, double speedKmh) {
  return distanceMeters / 1000.0 / speedKmh * 3600.0;
}

// 8000 m with 600 m of climb gives 2 + 2 = 4 hours.
double walkingTimeHours(double distanceMeters, double climbMeters) {
  return distanceMeters / 1000.0 / 4.0 + climbMeters / 300.0;
}

}  // namespace crestova
