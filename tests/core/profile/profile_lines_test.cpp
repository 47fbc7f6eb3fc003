#include "profile/profile_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/profile/profile_tracks.h"
#include "profile/profile_series.h"
#include "track/track_stats.h"

namespace crestova::profile {
namespace {

using crestova::testing::straightTrack;

double lowestY(const std::vector<ChartPoint>& points) {
  return std::min_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
}

TEST(ProfileSeriesTest, MissingElevationsRepeatTheLastKnownAndAMissingStartIsZero) {
  Track track = straightTrack(5, 1000, [](int i) -> std::optional<double> {
    if (i == 0 || i == 2 || i == 3) return std::nullopt;
    return i == 1 ? 1200.0 : 1300.0;
  });
  track.coordinates[3].ele = std::nan("");  // not a number counts as missing
  const auto s = buildProfileSeries(track);
  EXPECT_EQ(s.elevs, (std::vector<double>{0, 1200, 1200, 1200, 1300}));
  EXPECT_EQ(s.minE, 0);
  EXPECT_EQ(s.maxE, 1300);
  EXPECT_TRUE(s.hasElevation);
  EXPECT_NEAR(s.totalDist, 1000.0, 0.01);
}

TEST(ProfileSeriesTest, FewerThanTwoPointsIsTheEmptySeries) {
  for (int n : {0, 1}) {
    Track track;
    if (n == 1) track.coordinates.push_back({11, 46, 2000.0});
    track.heartRates = SensorSeries{120.0};
    const auto s = buildProfileSeries(track);
    EXPECT_EQ(s.cum, std::vector<double>{0.0});
    EXPECT_EQ(s.elevs, std::vector<double>{0.0});
    EXPECT_EQ(s.totalDist, 1.0);
    EXPECT_FALSE(s.hasElevation);
    EXPECT_FALSE(s.hasHeartRate);
    EXPECT_FALSE(s.drawable());
    EXPECT_TRUE(elevationLine(s).points.empty());
    EXPECT_TRUE(heartRateLine(s).empty());
  }
}

TEST(ProfileSeriesTest, ALoadedTrackIsSharedNotCopied) {
  Track read = straightTrack(50, 5000, [](int i) { return 1000.0 + i; });
  read.heartRates = SensorSeries(50, 130.0);
  const auto track = std::make_shared<const Track>(std::move(read));
  const auto distances = std::make_shared<const std::vector<double>>(cumulativeDistances(track->coordinates));
  const ProfileSeries s = buildProfileSeries(track, distances);
  EXPECT_EQ(&s.coords.values(), &track->coordinates);
  EXPECT_EQ(&s.cum.values(), distances.get());
  EXPECT_EQ(&s.heartRates.values(), &*track->heartRates);
  EXPECT_TRUE(s.hasHeartRate);
  // The same numbers as a series built from its own copy.
  const ProfileSeries copied = buildProfileSeries(*track);
  EXPECT_EQ(s.cum, copied.cum.values());
  EXPECT_EQ(s.elevs, copied.elevs);
  EXPECT_EQ(s.totalDist, copied.totalDist);
  // Distances that do not belong to these points are worked out again.
  const auto wrong = std::make_shared<const std::vector<double>>(3, 0.0);
  EXPECT_EQ(buildProfileSeries(track, wrong).cum, copied.cum.values());
}

TEST(ElevationLineTest, ANarrowSummitSurvivesThinning) {
  // 100,000 points over 100 km at 1000 m, one point at 2500 m: a 1 m wide summit.
  const auto s =
      buildProfileSeries(straightTrack(100000, 100000, [](int i) { return i == 61234 ? 2500.0 : 1000.0; }));
  const auto line = elevationLine(s);
  EXPECT_LE(line.points.size(), 400u);
  EXPECT_DOUBLE_EQ(lowestY(line.points), 6.0);  // the summit is drawn at the top
  const auto top =
      std::min_element(line.points.begin(), line.points.end(), [](auto& a, auto& b) { return a.y < b.y; });
  EXPECT_NEAR(top->x, 4 + 0.61234 * 992, 992.0 / 400 + 0.01);
  // Everything else stays on the floor.
  EXPECT_EQ(std::count_if(line.points.begin(), line.points.end(), [](auto& p) { return p.y < 100; }), 1);
}

TEST(ElevationLineTest, BucketsSpanEqualDistancesAndEndAtTheRightEdge) {
  const auto s = buildProfileSeries(straightTrack(11, 1000, [](int i) { return 100.0 + 10 * i; }));
  const auto line = elevationLine(s);
  ASSERT_EQ(line.points.size(), 11u);  // ten closed stretches and the last one
  for (std::size_t k = 0; k + 1 < line.points.size(); ++k)
    EXPECT_NEAR(line.points[k].x, 4 + (k + 1) * 992.0 / 11, 1e-9);
  EXPECT_EQ(line.points.back().x, 996);
  EXPECT_DOUBLE_EQ(line.points.back().y, 6.0);  // the highest point closes the line
  const auto outline = line.outline();
  EXPECT_EQ(outline.front(), (ChartPoint{4, line.points.front().y}));
  const auto fill = line.fill();
  EXPECT_EQ(fill.front(), (ChartPoint{4, 100}));
  EXPECT_EQ(fill[1], outline.front());  // the area follows the line from its very start
  EXPECT_EQ(fill.back(), (ChartPoint{996, 100}));
}

TEST(ElevationLineTest, FlatTracksLieAtMidHeight) {
  // No elevation at all, and a range of exactly 1 m.
  for (auto elevation : std::vector<std::function<std::optional<double>(int)>>{
           nullptr, [](int i) { return i % 2 ? 1001.0 : 1000.0; }}) {
    const auto s = buildProfileSeries(straightTrack(50, 5000, elevation));
    EXPECT_FALSE(s.hasElevation);
    for (const auto& p : elevationLine(s).points) EXPECT_EQ(p.y, 53.0);
  }
}

TEST(HeartRateLineTest, OwnScaleWithGapsBridged) {
  Track track = straightTrack(400, 4000, [](int) { return 500.0; });
  SensorSeries rates(400);
  for (int i = 0; i < 400; ++i) {
    if (i >= 100 && i < 200) continue;  // the strap slipped
    rates[i] = 100.0 + (i % 50);        // 100..149
  }
  rates[5] = 0.0;  // zero is not a reading
  track.heartRates = rates;
  const auto line = heartRateLine(buildProfileSeries(track));
  EXPECT_LT(line.size(), 400u - 90u);  // no points where nothing was read
  EXPECT_GT(line.size(), 250u);
  double top = 100;
  double bottom = 0;
  for (const auto& p : line) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  EXPECT_DOUBLE_EQ(top, 6.0);       // 149 at the top
  EXPECT_DOUBLE_EQ(bottom, 100.0);  // 100 at the bottom
}

TEST(HeartRateLineTest, NoLineWithoutASpreadOfOneBeat) {
  Track track = straightTrack(10, 1000, nullptr);
  track.heartRates = SensorSeries(10, 120.0);
  (*track.heartRates)[3] = 120.5;
  EXPECT_TRUE(heartRateLine(buildProfileSeries(track)).empty());
  (*track.heartRates)[3] = 121.0;
  EXPECT_FALSE(heartRateLine(buildProfileSeries(track)).empty());
}

}  // namespace
}  // namespace crestova::profile
