/*
 * Splits a timed track into days and sums up each one. Every time is parsed first, then the cuts
 * are found from the gaps between neighbours, and only then are the stages measured, so a track
 * without a cut costs no distance work.
 */
#include "track/stages.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geo/haversine.h"
#include "track/iso_time.h"

namespace crestova {

void addClimb(double from, double to, double& gain, double& loss) {
  // Infinite only for elevations near the limits of a double; then min() saturates.
  constexpr double kLargest = std::numeric_limits<double>::max();
  // From -1e308 to 1e308 the difference overflows to infinity, which min() brings back to the
  // largest double.
  const double diff = to - from;
  if (diff > 0) {
    gain = std::min(gain + diff, kLargest);
  } else {
    loss = std::min(loss - diff, kLargest);
  }
}

std::optional<std::vector<Stage>> detectStages(const std::vector<Position>& points,
                                               const std::optional<std::vector<std::string>>& coordTimes) {
  if (!coordTimes || coordTimes->size() < 2 || coordTimes->size() != points.size()) return std::nullopt;

  std::vector<std::int64_t> times;
  times.reserve(coordTimes->size());
  for (const std::string& text : *coordTimes) {
    const auto ms = parseIsoTimeMs(text);
    // A single unreadable time rejects the whole track, as the gaps around it are unknown.
    if (!ms) return std::nullopt;
    times.push_back(*ms);
  }

  std::vector<std::size_t> starts{0};
  for (std::size_t a = 1; a < times.size(); ++a) {
    // A gap of exactly four hours cuts; a time running backwards gives a negative gap and does
    // not.
    if (times[a] - times[a - 1] >= kStagePauseMs) starts.push_back(a);
  }
  if (starts.size() < 2) return std::nullopt;

  std::vector<Stage> stages;
  stages.reserve(starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const std::size_t s = starts[k];
    // With five points and starts 0 and 2, the stages are 0 to 1 and 2 to 4. The leg across the
    // pause belongs to neither.
    const std::size_t e = k + 1 < starts.size() ? starts[k + 1] - 1 : points.size() - 1;
    Stage stage;
    stage.index = static_cast<int>(k + 1);
    stage.startIdx = s;
    stage.endIdx = e;
    stage.startTime = times[s];
    stage.endTime = times[e];
    stage.durationSeconds = static_cast<double>(times[e] - times[s]) / 1000.0;
    stage.startCoord = {points[s].lon, points[s].lat};
    stage.endCoord = {points[e].lon, points[e].lat};
    for (std::size_t i = s + 1; i <= e; ++i) {
      stage.distanceMeters += haversineMeters(points[i - 1], points[i]);
      const auto& prev = points[i - 1].ele;
      const auto& cur = points[i].ele;
      // A leg lacking a finite elevation at either end adds distance but no climb.
      if (prev && cur && std::isfinite(*prev) && std::isfinite(*cur)) {
        addClimb(*prev, *cur, stage.gainMeters, stage.lossMeters);
      }
    }
    stages.push_back(stage);
  }
  return stages;
}

}  // namespace crestova
