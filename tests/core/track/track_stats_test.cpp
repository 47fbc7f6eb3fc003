/*
 * Checks the statistics computed for a track, the running distances and position lookup along it,
 * and two small time formulas, against values worked out by hand. Most tests build a Track in
 * memory, pass it to computeTrackStats and compare the fields of the result; the extreme-value
 * test also reads tracks from KML text. An absent result is expected as std::nullopt, which is
 * kept distinct from a real zero. Table-driven tests loop over a local Case array, so a new input
 * usually needs only a new row.
 */
#include "track/track_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo/haversine.h"
#include "track/track_reader.h"

namespace crestova {
namespace {

// Holds for legs along a meridian or the equator. Elsewhere a degree of longitude is shorter, so
// the distance checks using this constant move in latitude only.
constexpr double kDegree = 111195.08023353292;  // metres per degree of a great circle

// Builds one point per elevation, at a fixed longitude and 0.001 degrees (about 111 m) further
// north each time, so no two points coincide. Times and sensor series are left for the caller to
// set.
Track lineNorth(const std::vector<std::optional<double>>& elevations) {
  Track track;
  for (std::size_t i = 0; i < elevations.size(); ++i) {
    track.coordinates.push_back({6.0, 45.0 + 0.001 * static_cast<double>(i), elevations[i]});
  }
  return track;
}

TEST(TrackStats, DistanceIsTheSumOfLegs) {
  Track track;
  // Coordinates are longitude first. The legs are 1, 0 and 2 degrees, giving 3 in total; the
  // repeated point adds no distance but still counts among the 4 points.
  track.coordinates = {{0, 0, {}}, {0, 1, {}}, {0, 1, {}}, {0, 3, {}}};
  const TrackStats stats = computeTrackStats(track);
  EXPECT_NEAR(stats.distanceMeters, 3 * kDegree, 1e-6);
  EXPECT_EQ(stats.pointCount, 4u);
}

TEST(TrackStats, ElevationChain) {
  struct Case {
    std::vector<std::optional<double>> elevations;
    std::optional<double> min, max;
    double gain, loss;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Gain and loss add up differences between neighbouring points. In the third row the rises are
  // 10 + 25 = 35 and the falls 5 + 40 = 45. In the second row only 150 to 120 has a height at both
  // ends, giving a loss of 30. The row below sea level has a maximum of 0.0, which must not be
  // taken for a missing height.
  const Case cases[] = {
      {{{}, {}, {}}, {}, {}, 0, 0},
      {{100.0, {}, 150.0, 120.0}, 100.0, 150.0, 0, 30},           // no climb across the missing elevation
      {{100.0, 110.0, 105.0, 130.0, 90.0}, 90.0, 130.0, 35, 45},  // every rise and fall counts
      {{100.0, nan, 150.0}, 100.0, 150.0, 0, 0},                  // NaN is no elevation
      {{-20.0, 0.0, -5.0}, -20.0, 0.0, 20, 5},
      {{500.0}, 500.0, 500.0, 0, 0},
  };
  for (const auto& c : cases) {
    const TrackStats stats = computeTrackStats(lineNorth(c.elevations));
    EXPECT_EQ(stats.minElevation, c.min);
    EXPECT_EQ(stats.maxElevation, c.max);
    EXPECT_DOUBLE_EQ(stats.gainMeters, c.gain);
    EXPECT_DOUBLE_EQ(stats.lossMeters, c.loss);
  }
}

TEST(TrackStats, Times) {
  struct Case {
    std::optional<std::vector<std::string>> times;
    std::optional<std::int64_t> startedAt, endedAt;
    std::optional<double> duration;
  };
  // Start and end are epoch milliseconds taken from the first and last entries, while the duration
  // is in seconds: (1719903600500 - 1719900000000) / 1000 = 3600.5. An unreadable first entry
  // leaves the start empty instead of falling back to the next one, and the duration needs both
  // ends.
  const Case cases[] = {
      {std::nullopt, {}, {}, {}},
      {std::vector<std::string>{}, {}, {}, {}},
      {std::vector<std::string>{"2024-07-02T06:00:00Z"}, 1719900000000, 1719900000000, 0.0},
      {std::vector<std::string>{"2024-07-02T06:00:00Z", "2024-07-02T06:30:00Z", "2024-07-02T07:00:00.500Z"},
       1719900000000, 1719903600500, 3600.5},
      // Not clamped: times running backwards give a negative duration.
      {std::vector<std::string>{"2024-07-02T07:00:00Z", "2024-07-02T06:00:00Z"}, 1719903600000, 1719900000000,
       -3600.0},
      {std::vector<std::string>{"garbage", "2024-07-02T06:00:00Z"}, {}, 1719900000000, {}},
      {std::vector<std::string>{"2024-07-02T06:00:00Z", "not a time"}, 1719900000000, {}, {}},
  };
  for (const auto& c : cases) {
    // Always three points, though the rows hold zero to three times, so the list lengths need not
    // match for these fields.
    Track track = lineNorth({1.0, 2.0, 3.0});
    track.coordTimes = c.times;
    const TrackStats stats = computeTrackStats(track);
    EXPECT_EQ(stats.startedAt, c.startedAt);
    EXPECT_EQ(stats.endedAt, c.endedAt);
    EXPECT_EQ(stats.durationSeconds, c.duration);
  }
}

TEST(TrackStats, NoTimesMeansNoStages) {
  const TrackStats stats = computeTrackStats(lineNorth({1.0, 2.0}));
  EXPECT_EQ(stats.durationSeconds, std::nullopt);
  EXPECT_EQ(stats.startedAt, std::nullopt);
  EXPECT_EQ(stats.endedAt, std::nullopt);
  EXPECT_EQ(stats.stages, std::nullopt);
}

TEST(TrackStats, StagesComeFromStageDetection) {
  Track track = lineNorth({1.0, 2.0, 3.0});
  track.coordTimes = {{"2024-07-02T06:00:00Z", "2024-07-02T18:00:00Z", "2024-07-02T19:00:00Z"}};
  const TrackStats stats = computeTrackStats(track);
  // Must be an ASSERT, because the size check below dereferences the optional.
  ASSERT_TRUE(stats.stages);
  EXPECT_EQ(stats.stages, detectStages(track.coordinates, track.coordTimes));
  EXPECT_EQ(stats.stages->size(), 2u);
}

TEST(TrackStats, SensorSummaries) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::optional<SensorSeries> series;
    std::optional<double> mean, max;
  };
  // The mean divides by the number of usable values: (0 + 120 + 180) / 3 = 100. Infinity and NaN
  // are skipped like nulls, which leaves 150 as both mean and maximum in the last row.
  const Case cases[] = {
      {std::nullopt, {}, {}},
      {SensorSeries{}, {}, {}},
      {SensorSeries{std::nullopt, std::nullopt}, {}, {}},
      {SensorSeries{std::nullopt, 0.0, 120.0, 180.0}, 100.0, 180.0},  // zeros count, nulls do not
      {SensorSeries{150.0, inf, std::numeric_limits<double>::quiet_NaN()}, 150.0, 150.0},
  };
  for (const auto& c : cases) {
    Track track = lineNorth({{}, {}});
    track.heartRates = c.series;
    track.cadences = c.series;
    track.powers = c.series;
    const TrackStats stats = computeTrackStats(track);
    EXPECT_EQ(stats.hrAvg, c.mean);
    EXPECT_EQ(stats.hrMax, c.max);
    EXPECT_EQ(stats.cadenceAvg, c.mean);
    EXPECT_EQ(stats.powerAvg, c.mean);
    EXPECT_EQ(stats.powerMax, c.max);
  }
}

// A missing cadence series leaves only its own average empty. The single null in the power series
// is dropped, so 200 is both average and maximum.
TEST(TrackStats, SeriesAreIndependent) {
  Track track = lineNorth({{}, {}});
  track.heartRates = SensorSeries{100.0, 140.0};
  track.powers = SensorSeries{200.0, std::nullopt};
  const TrackStats stats = computeTrackStats(track);
  EXPECT_EQ(stats.hrAvg, 120.0);
  EXPECT_EQ(stats.hrMax, 140.0);
  EXPECT_EQ(stats.cadenceAvg, std::nullopt);
  EXPECT_EQ(stats.powerAvg, 200.0);
  EXPECT_EQ(stats.powerMax, 200.0);
}

// Found by fuzzing: a file may hold elevations and sensor values near the limits of a double, whose
// differences and sums overflow. The statistics stay finite, the climb saturating at the largest double.
TEST(TrackStats, ExtremeValuesFromAFileGiveFiniteStatistics) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  const TrackReadResult kml = readTrackText(
      "<kml><Placemark><LineString><coordinates>1,2,1e308 3,4,-1e308 5,6,1e308 7,8,-1e308</coordinates>"
      "</LineString></Placemark></kml>",
      "track.kml");
  // The reader takes no such height; a track built with them still sums to the largest double.
  const TrackStats read = computeTrackStats(kml.track);
  EXPECT_EQ(read.gainMeters, 0.0);
  EXPECT_EQ(read.minElevation, std::nullopt);
  Track built = kml.track;
  for (std::size_t i = 0; i < built.coordinates.size(); ++i)
    built.coordinates[i].ele = i % 2 ? -1e308 : 1e308;
  // Each step between neighbours is 2e308, beyond the largest double of about 1.8e308, so even one
  // rise or fall overflows before anything is summed.
  const TrackStats stats = computeTrackStats(built);
  EXPECT_EQ(stats.gainMeters, kLargest);
  EXPECT_EQ(stats.lossMeters, kLargest);
  EXPECT_EQ(stats.minElevation, -1e308);
  EXPECT_EQ(stats.maxElevation, 1e308);

  // Latitudes far off the globe, as written (the reader takes any finite number).
  const TrackReadResult offGlobe = readTrackText(
      "<kml><Placemark><LineString><coordinates>0,1e308 3,-1e308 4,1e308</coordinates></LineString>"
      "</Placemark></kml>",
      "track.kml");
  // Confirms the reader kept all three points; otherwise the finite distance below could come from
  // a shorter track.
  ASSERT_EQ(offGlobe.track.coordinates.size(), 3u);
  EXPECT_TRUE(std::isfinite(computeTrackStats(offGlobe.track).distanceMeters));

  Track track = lineNorth({1e308, -1e308, 1e308});
  track.coordTimes =
      std::vector<std::string>{"2024-06-01T08:00:00Z", "2024-06-01T09:00:00Z", "2024-06-02T08:00:00Z"};
  // A plain sum would reach 3e308 and overflow, yet the mean of the two values is representable
  // and must come out as exactly 1.5e308.
  track.heartRates = SensorSeries{1.5e308, 1.5e308, std::nullopt};
  track.powers = SensorSeries{1e308, -1e308, 1e308};
  const TrackStats days = computeTrackStats(track);
  ASSERT_TRUE(days.stages);
  ASSERT_EQ(days.stages->size(), 2u);
  // The 23-hour gap separates the second and third points, so the first stage holds only the fall
  // and the later rise is not part of it.
  EXPECT_EQ((*days.stages)[0].lossMeters, kLargest);
  EXPECT_EQ((*days.stages)[0].gainMeters, 0.0);
  EXPECT_EQ(days.hrAvg, 1.5e308);
  EXPECT_EQ(days.hrMax, 1.5e308);
  ASSERT_TRUE(days.powerAvg);
  // The tolerance is tiny beside the expected 3.3e307 and leaves room only for a few rounding
  // steps.
  EXPECT_NEAR(*days.powerAvg, 1e308 / 3, 1e293);
}

TEST(TrackStats, Bounds) {
  Track track;
  track.coordinates = {{6.5, 45.2, {}}, {6.1, 45.9, {}}, {7.0, 44.8, {}}};
  // The order is west, south, east, north. The extremes come from different points: 6.1 and 45.9
  // from the second, 44.8 and 7.0 from the third.
  EXPECT_EQ(computeTrackStats(track).bounds, (Bounds{6.1, 44.8, 7.0, 45.9}));

  // Across the 180th meridian the box spans almost every longitude.
  track.coordinates = {{179.9, -17.0, {}}, {-179.9, -17.1, {}}};
  // The points lie 0.2 degrees apart in longitude, but plain minimum and maximum give a box 359.8
  // degrees wide.
  EXPECT_EQ(computeTrackStats(track).bounds, (Bounds{-179.9, -17.1, 179.9, -17.0}));
}

TEST(TrackStats, EmptyTrack) {
  const TrackStats stats = computeTrackStats(Track{});
  EXPECT_EQ(stats.pointCount, 0u);
  EXPECT_EQ(stats.distanceMeters, 0.0);
  // With no points the box keeps its default value, so callers must check pointCount before
  // relying on it.
  EXPECT_EQ(stats.bounds, Bounds{});
  EXPECT_EQ(stats.minElevation, std::nullopt);
}

TEST(CumulativeDistances, RunningSum) {
  EXPECT_TRUE(cumulativeDistances({}).empty());
  const auto c = cumulativeDistances({{0, 0, {}}, {0, 1, {}}, {0, 1, {}}, {1, 1, {}}});
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0], 0.0);
  EXPECT_NEAR(c[1], kDegree, 1e-6);
  EXPECT_EQ(c[2], c[1]);
  // This leg runs east at latitude 1, where a degree is slightly shorter than kDegree, so the
  // expected length comes from haversineMeters.
  EXPECT_NEAR(c[3] - c[2], haversineMeters(LngLat{0, 1}, LngLat{1, 1}), 1e-9);
}

TEST(PositionAtProgress, EndsMiddleAndClamping) {
  Track track;
  track.coordinates = {{0, 0, 10.0}, {0, 1, {}}, {0, 3, {}}};
  struct Case {
    double progress;
    double lat;
  };
  // Progress is a share of the distance, not of the point index: 0.5 of 3 degrees is latitude 1.5,
  // a quarter of the way into the second leg. Values outside 0 to 1 stop at the ends. NaN compares
  // false with both limits, so it needs its own handling to give the start.
  const Case cases[] = {
      {0.0, 0.0}, {1.0, 3.0},       {-2.0, 0.0},  {7.0, 3.0},
      {0.5, 1.5}, {1.0 / 3.0, 1.0}, {0.25, 0.75}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
  for (const auto& c : cases) {
    const auto p = positionAtProgress(track, c.progress);
    ASSERT_TRUE(p) << c.progress;
    EXPECT_NEAR(p->lat, c.lat, 1e-9) << c.progress;
    EXPECT_EQ(p->lon, 0.0);
  }
}

TEST(PositionAtProgress, FewerThanTwoPoints) {
  Track track;
  EXPECT_EQ(positionAtProgress(track, 0.5), std::nullopt);
  track.coordinates = {{6, 45, {}}};
  EXPECT_EQ(positionAtProgress(track, 0.5), std::nullopt);
}

// The total length is zero here, so finding a share of it by division would give NaN.
TEST(PositionAtProgress, CoincidentPointsGiveTheFirstPoint) {
  Track track;
  track.coordinates = {{6.5, 45.5, {}}, {6.5, 45.5, {}}, {6.5, 45.5, {}}};
  for (double progress : {0.0, 0.5, 1.0}) {
    EXPECT_EQ(positionAtProgress(track, progress), (LngLat{6.5, 45.5})) << progress;
  }
}

TEST(PositionAtProgress, RepeatedPointInsideTheTrack) {
  Track track;
  track.coordinates = {{0, 0, {}}, {0, 1, {}}, {0, 1, {}}, {0, 2, {}}};
  // Halfway falls exactly on the repeated point, where a leg of zero length must not be divided
  // by. At 0.75 the position is in the middle of the last leg.
  EXPECT_NEAR(positionAtProgress(track, 0.5)->lat, 1.0, 1e-12);
  EXPECT_NEAR(positionAtProgress(track, 0.75)->lat, 1.5, 1e-12);
}

TEST(DerivedQuantities, AnimationDuration) {
  // The result is 20'000 / 500 * 3.6 = 144, which matches metres and kilometres per hour turned
  // into seconds.
  EXPECT_DOUBLE_EQ(animationDurationSeconds(20'000, 500), 144.0);
  EXPECT_DOUBLE_EQ(animationDurationSeconds(20'000, 10), 7200.0);
  EXPECT_DOUBLE_EQ(animationDurationSeconds(0, 500), 0.0);
}

TEST(DerivedQuantities, WalkingTime) {
  // Distance and climb times are added: 12'000 / 4'000 + 900 / 300 = 3 + 3 = 6. The next two
  // checks isolate each term by setting the other to zero.
  EXPECT_DOUBLE_EQ(walkingTimeHours(12'000, 900), 6.0);
  EXPECT_DOUBLE_EQ(walkingTimeHours(8'000, 0), 2.0);
  EXPECT_DOUBLE_EQ(walkingTimeHours(0, 300), 1.0);
}

}  // namespace
}  // namespace crestova
