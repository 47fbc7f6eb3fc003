/*
 * Checks how a recorded track is cut into stages wherever the time between neighbouring points
 * reaches four hours. A helper builds walks from time offsets and formats the times as ISO texts,
 * which stage detection has to parse again. The tests first pin down the cuts as index ranges,
 * then the conditions under which there are no stages, then the figures of single stages. Sums
 * over the stages are also compared with the statistics of the whole track, which include the legs
 * between stages.
 */
#include "track/stages.h"

#include <gtest/gtest.h>

#include "geo/haversine.h"
#include "track/iso_time.h"
#include "track/track_stats.h"

namespace crestova {
namespace {

constexpr std::int64_t kDay1 = 1719900000000;  // 2024-07-02T06:00:00Z
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;

// Points walking north with one time each, given as offsets from kDay1.
struct Fixture {
  std::vector<Position> points;
  std::vector<std::string> times;
};

// Steps go 0.01 degrees north and elevations repeat as 1000, 1010, 1020, so distance, gain and
// loss can be worked out from the indexes.
Fixture walk(const std::vector<std::int64_t>& offsets) {
  Fixture f;
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    f.points.push_back(
        {6.0, 45.0 + 0.01 * static_cast<double>(i), 1000.0 + 10.0 * static_cast<double>(i % 3)});
    f.times.push_back(formatIsoTimeUtc(kDay1 + offsets[i]));
  }
  return f;
}

// Turns a missing result into an empty list, so the table can write "no stages" as an empty pair
// of braces.
std::vector<std::pair<std::size_t, std::size_t>> ranges(const std::optional<std::vector<Stage>>& stages) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  if (stages) {
    for (const Stage& s : *stages) out.emplace_back(s.startIdx, s.endIdx);
  }
  return out;
}

TEST(Stages, WhereTheTrackIsCut) {
  using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
  struct Case {
    const char* what;
    std::vector<std::int64_t> offsets;
    Ranges expected;
  };
  // The limit is inclusive: a gap from 1 h to 5 h cuts, one from 1 h to 4 h 59 min does not. The
  // gap is signed, so a jump ten hours back is no break.
  const Case cases[] = {
      {"one day", {0, kHour, 2 * kHour, 3 * kHour}, {}},
      {"lunch of 3 h 59 min", {0, kHour, 4 * kHour + 59 * kMinute, 5 * kHour}, {}},
      {"break of exactly 4 h", {0, kHour, 5 * kHour, 6 * kHour}, {{0, 1}, {2, 3}}},
      {"break of 4 h and 1 ms", {0, 4 * kHour + 1}, {{0, 0}, {1, 1}}},
      {"time running backwards", {0, -10 * kHour, -9 * kHour}, {}},
      {"isolated point", {0, kHour, 6 * kHour, 11 * kHour, 12 * kHour}, {{0, 1}, {2, 2}, {3, 4}}},
      {"three days, 12 h nights",
       {0, 3 * kHour, 15 * kHour, 18 * kHour, 30 * kHour, 33 * kHour},
       {{0, 1}, {2, 3}, {4, 5}}},
  };
  for (const auto& c : cases) {
    const Fixture f = walk(c.offsets);
    const auto stages = detectStages(f.points, f.times);
    EXPECT_EQ(ranges(stages), c.expected) << c.what;
    if (stages) {
      // Stage numbers start at 1, while point indexes start at 0.
      for (std::size_t k = 0; k < stages->size(); ++k) EXPECT_EQ((*stages)[k].index, static_cast<int>(k + 1));
    }
  }
}

TEST(Stages, NoStagesWithoutATimeForEveryPoint) {
  Fixture f = walk({0, 12 * kHour, 13 * kHour});
  EXPECT_EQ(detectStages(f.points, std::nullopt), std::nullopt);
  EXPECT_EQ(detectStages(f.points, std::vector<std::string>{}), std::nullopt);
  // One point without a recorded time: the list is one short.
  EXPECT_EQ(detectStages(f.points, std::vector<std::string>{f.times[0], f.times[1]}), std::nullopt);
  // One unreadable time.
  auto bad = f.times;
  bad[2] = "soon";
  EXPECT_EQ(detectStages(f.points, bad), std::nullopt);
  // A single point cannot have stages.
  EXPECT_EQ(detectStages({f.points[0]}, std::vector<std::string>{f.times[0]}), std::nullopt);
  // Sanity: the same data with every time readable does have stages.
  EXPECT_TRUE(detectStages(f.points, f.times));
}

TEST(Stages, ThreeDaysWithTwelveHourNights) {
  // Days of 4 h, 3 h and 5 h with walks of at most 3 h between points.
  const Fixture f =
      walk({0, 2 * kHour, 4 * kHour, 16 * kHour, 19 * kHour, 31 * kHour, 34 * kHour, 36 * kHour});
  const auto stages = detectStages(f.points, f.times);
  ASSERT_TRUE(stages);
  ASSERT_EQ(stages->size(), 3u);

  const Stage& day2 = (*stages)[1];
  EXPECT_EQ(day2.index, 2);
  EXPECT_EQ(day2.startIdx, 3u);
  EXPECT_EQ(day2.endIdx, 4u);
  EXPECT_EQ(day2.startTime, kDay1 + 16 * kHour);
  EXPECT_EQ(day2.endTime, kDay1 + 19 * kHour);
  EXPECT_DOUBLE_EQ(day2.durationSeconds, 3 * 3600.0);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(day2.startCoord, (LngLat{f.points[3].lon, f.points[3].lat}));
  EXPECT_EQ(day2.endCoord, (LngLat{f.points[4].lon, f.points[4].lat}));
  EXPECT_NEAR(day2.distanceMeters, haversineMeters(f.points[3], f.points[4]), 1e-9);
  // Elevations 1000, 1010 at points 3, 4.
  EXPECT_DOUBLE_EQ(day2.gainMeters, 10.0);
  EXPECT_DOUBLE_EQ(day2.lossMeters, 0.0);

  // Stages cover every point once, without gaps.
  EXPECT_EQ((*stages)[0].startIdx, 0u);
  // End indexes are inclusive, so the next stage starts one point further on.
  for (std::size_t k = 1; k < stages->size(); ++k) {
    EXPECT_EQ((*stages)[k].startIdx, (*stages)[k - 1].endIdx + 1);
  }
  EXPECT_EQ(stages->back().endIdx, f.points.size() - 1);

  // The two overnight legs belong to no stage.
  double sum = 0, gain = 0, loss = 0;
  for (const Stage& s : *stages) {
    sum += s.distanceMeters;
    gain += s.gainMeters;
    loss += s.lossMeters;
  }
  Track track;
  track.coordinates = f.points;
  const TrackStats stats = computeTrackStats(track);
  const double overnight =
      haversineMeters(f.points[2], f.points[3]) + haversineMeters(f.points[4], f.points[5]);
  // What the stages lack in distance must be exactly the two legs walked across the cuts.
  EXPECT_NEAR(stats.distanceMeters - sum, overnight, 1e-6);
  // The climb from 1010 to 1020 between points 4 and 5 falls in no stage, so the stage sums may
  // stay below the track's totals but not exceed them. The small margin absorbs rounding.
  EXPECT_LT(gain, stats.gainMeters + 1e-9);
  EXPECT_LT(loss, stats.lossMeters + 1e-9);
}

TEST(Stages, IsolatedPointIsAStageOfItsOwn) {
  // The third point has five hours on either side, so it is cut off twice and its stage starts and
  // ends on the same index.
  const Fixture f = walk({0, kHour, 6 * kHour, 11 * kHour});
  const auto stages = detectStages(f.points, f.times);
  ASSERT_TRUE(stages);
  const Stage& lone = (*stages)[1];
  EXPECT_EQ(lone.startIdx, 2u);
  EXPECT_EQ(lone.endIdx, 2u);
  EXPECT_EQ(lone.distanceMeters, 0.0);
  EXPECT_EQ(lone.durationSeconds, 0.0);
  EXPECT_EQ(lone.gainMeters, 0.0);
  EXPECT_EQ(lone.startCoord, lone.endCoord);
}

TEST(Stages, DurationIncludesPausesWithinTheDay) {
  const Fixture f = walk({0, 3 * kHour, 6 * kHour, 18 * kHour, 19 * kHour});
  const auto stages = detectStages(f.points, f.times);
  ASSERT_TRUE(stages);
  // The two pauses of 3 h stay under the limit, so the first day runs from 0 to 6 h and counts
  // them in full.
  EXPECT_DOUBLE_EQ((*stages)[0].durationSeconds, 6 * 3600.0);
}

TEST(Stages, MixedZonesAreComparedAsInstants) {
  // 06:00Z then 12:00+02:00 (10:00Z) is a 4-hour pause; as wall-clock texts it would look like 6 hours.
  std::vector<Position> points{{6, 45, {}}, {6, 45.1, {}}, {6, 45.2, {}}};
  std::vector<std::string> times{"2024-07-02T06:00:00Z", "2024-07-02T09:59:00+02:00", "2024-07-02T10:00:00Z"};
  EXPECT_EQ(detectStages(points, times), std::nullopt);  // 3 h 59 min, then 2 h 1 min
  // Compared as wall-clock texts, the last gap would be only two hours, from 08:00 to 10:00, and
  // nothing would be cut.
  times[1] = "2024-07-02T08:00:00+02:00";                // 06:00Z: then exactly 4 h
  EXPECT_EQ(ranges(detectStages(points, times)),
            (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {2, 2}}));
}

}  // namespace
}  // namespace crestova
