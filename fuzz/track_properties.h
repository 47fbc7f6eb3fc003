/*
 * Compares several readings of one text and checks what a track that reads must hold.
 * checkTrackText drives the rest: it sets the public reading, and the streaming one when there is
 * one, against the pugixml reading. A text that does not read ends there; one that reads goes on
 * to the statistics and then to a GPX round trip. Sensor readings and waypoint heights are
 * compared so that NaN equals NaN, since plain equality would report a difference between two
 * identical readings. The functions share no state, and the message given to FUZZ_CHECK tells
 * which property broke.
 */
#pragma once
// What every reading of a track text must hold, shared by the targets that reach the track reader.

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/track/track_outcomes.h"
#include "fuzz_check.h"
#include "profile/elevation_grid.h"
#include "profile/profile_series.h"
#include "track/gpx_writer.h"
#include "track/track_reader.h"
#include "track/track_reading.h"
#include "track/track_stats.h"

namespace crestova::fuzzing {

using testing::Outcome;
using testing::outcomeOf;

inline bool sameNumber(const std::optional<double>& a, const std::optional<double>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Past the first line both are set or both are missing, so testing a alone is enough before
  // either is read. Two NaN values count as the same, although == says otherwise.
  return !a || *a == *b || (std::isnan(*a) && std::isnan(*b));
}

// A missing series is not the same as an empty one: nullopt against a series of size 0 gives
// false.
inline bool sameSeries(const std::optional<SensorSeries>& a, const std::optional<SensorSeries>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  if (a->size() != b->size()) return false;
  for (std::size_t i = 0; i < a->size(); ++i) {
    if (!sameNumber((*a)[i], (*b)[i])) return false;
  }
  return true;
}

inline bool sameWaypoints(const std::vector<Waypoint>& a, const std::vector<Waypoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Order counts: the same waypoints in another order differ. Only the height goes through
    // sameNumber, as it may be missing or NaN.
    if (!(a[i].position == b[i].position) || a[i].name != b[i].name || a[i].description != b[i].description ||
        a[i].sym != b[i].sym || !sameNumber(a[i].ele, b[i].ele)) {
      return false;
    }
  }
  return true;
}

inline void checkSameOutcome(const Outcome& a, const Outcome& b, const char* what) {
  // The indices must agree first, because std::get below takes the same alternative from both.
  // Alternative 1 is compared as a whole; alternative 0 is compared field by field.
  FUZZ_CHECK(a.index() == b.index(), what);
  if (a.index() == 1) {
    FUZZ_CHECK(std::get<1>(a) == std::get<1>(b), what);
    return;
  }
  const TrackReadResult& x = std::get<0>(a);
  const TrackReadResult& y = std::get<0>(b);
  FUZZ_CHECK(x.track.coordinates == y.track.coordinates, what);
  FUZZ_CHECK(x.track.name == y.track.name, what);
  FUZZ_CHECK(x.track.coordTimes == y.track.coordTimes, what);
  FUZZ_CHECK(sameSeries(x.track.heartRates, y.track.heartRates), what);
  FUZZ_CHECK(sameSeries(x.track.cadences, y.track.cadences), what);
  FUZZ_CHECK(sameSeries(x.track.powers, y.track.powers), what);
  FUZZ_CHECK(x.track.extraProperties == y.track.extraProperties, what);
  FUZZ_CHECK(sameWaypoints(x.waypoints, y.waypoints), what);
}

// A missing value passes; only a value that is there and is NaN or infinite fails.
inline bool finite(const std::optional<double>& value) { return !value || std::isfinite(*value); }

inline void checkFiniteStats(const Track& track) {
  const TrackStats stats = computeTrackStats(track);
  FUZZ_CHECK(std::isfinite(stats.distanceMeters) && stats.distanceMeters >= 0, "distance");
  FUZZ_CHECK(std::isfinite(stats.gainMeters) && stats.gainMeters >= 0, "gain");
  FUZZ_CHECK(std::isfinite(stats.lossMeters) && stats.lossMeters >= 0, "loss");
  FUZZ_CHECK(finite(stats.durationSeconds), "duration");
  FUZZ_CHECK(finite(stats.minElevation) && finite(stats.maxElevation), "elevation range");
  // The maximum is read once the minimum is known to be there, so computeTrackStats must give both
  // or neither.
  FUZZ_CHECK(!stats.minElevation || (*stats.minElevation >= kLowestElevationMeters &&
                                     *stats.maxElevation <= kHighestElevationMeters),
             "a height no point can have");
  FUZZ_CHECK(finite(stats.hrAvg) && finite(stats.hrMax) && finite(stats.cadenceAvg), "sensor averages");
  FUZZ_CHECK(finite(stats.powerAvg) && finite(stats.powerMax), "power");
  FUZZ_CHECK(stats.pointCount == track.coordinates.size(), "point count");
  // A missing series is skipped and a missing reading passes. Both limits are allowed, and a NaN
  // fails because it compares false with either of them.
  for (const auto* series : {&track.heartRates, &track.cadences, &track.powers}) {
    if (!*series) continue;
    for (const auto& value : **series)
      FUZZ_CHECK(!value || (*value >= 0 && *value <= 100000), "a sensor reading");
  }
  const profile::ProfileSeries chart = profile::buildProfileSeries(track);
  const auto grid = profile::gridLines(chart);
  FUZZ_CHECK(grid.size() <= static_cast<std::size_t>(profile::kMaxGridLines), "grid lines");
  for (const auto& line : grid) FUZZ_CHECK(std::isfinite(line.value) && std::isfinite(line.y), "grid line");
  const Bounds& b = stats.bounds;
  FUZZ_CHECK(
      std::isfinite(b.west) && std::isfinite(b.south) && std::isfinite(b.east) && std::isfinite(b.north),
      "bounds");
  if (stats.stages) {
    for (const Stage& stage : *stats.stages) {
      FUZZ_CHECK(std::isfinite(stage.distanceMeters) && std::isfinite(stage.gainMeters) &&
                     std::isfinite(stage.lossMeters) && std::isfinite(stage.durationSeconds),
                 "stage");
      // endIdx is itself a point of the stage: with 5 points, 4 passes and 5 fails. A stage of one
      // point, with equal indices, passes.
      FUZZ_CHECK(stage.startIdx <= stage.endIdx && stage.endIdx < track.coordinates.size(), "stage indices");
    }
  }
}

// The writer's six decimals, as the round-trip tests allow (the elevation is written with one), plus
// the last digits a double holds of a number far off the globe.
inline bool near(double a, double b, double tolerance) {
  // On the globe the relative part is negligible: 180 adds 1.8e-13 to 5e-7. For 1e12 it adds
  // 0.001, more than the tolerance itself. A NaN on either side fails.
  return std::fabs(a - b) <= tolerance + std::fabs(a) * 1e-15;
}

inline void checkGpxRoundTrip(const TrackReadResult& read) {
  const std::string name = stripTrackExtension(read.track.name.value_or("Track"));
  std::string text;
  try {
    text = writeGpx(read.track, name, gpxWaypointsOf(read.waypoints));
  } catch (const std::invalid_argument&) {
    FUZZ_CHECK(false, "a track that reads could not be written");
  }
  const Outcome back = outcomeOf([&] { return readTrackText(text, "export.gpx"); });
  FUZZ_CHECK(back.index() == 0, "the written GPX does not read");
  const auto& points = read.track.coordinates;
  const auto& again = std::get<0>(back).track.coordinates;
  FUZZ_CHECK(again.size() == points.size(), "point count after writing");
  for (std::size_t i = 0; i < points.size(); ++i) {
    FUZZ_CHECK(near(points[i].lon, again[i].lon, 5e-7) && near(points[i].lat, again[i].lat, 5e-7),
               "position after writing");
    // A NaN or infinite height is expected to come back as a missing one, not as a number.
    const bool written = points[i].ele && std::isfinite(*points[i].ele);
    FUZZ_CHECK(written == again[i].ele.has_value(), "elevation presence after writing");
    // Half of the last written decimal: 1234.56 written as 1234.6 is 0.04 off and passes. The 1e-9
    // leaves room for binary rounding at exactly half.
    if (written) FUZZ_CHECK(near(*points[i].ele, *again[i].ele, 0.05 + 1e-9), "elevation after writing");
  }
}

// Reads text through the public entry point, through pugixml and through the streaming pass, checks
// that they agree, and checks what a track that reads must hold.
inline void checkTrackText(std::string_view text, std::string_view name) {
  const testing::ThreeWayReading reading = testing::readThreeWays(text, name);
  checkSameOutcome(reading.automatic, reading.dom, "public reading against pugixml");
  if (reading.streamed) checkSameOutcome(*reading.streamed, reading.dom, "streaming against pugixml");
  if (reading.automatic.index() != 0) return;
  const TrackReadResult& read = std::get<0>(reading.automatic);
  FUZZ_CHECK(!read.track.coordinates.empty(), "a track that reads has points");
  checkFiniteStats(read.track);
  checkGpxRoundTrip(read);
}

}  // namespace crestova::fuzzing
