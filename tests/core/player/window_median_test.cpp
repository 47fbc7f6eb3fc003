#include "core/player/window_median.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "track_builders.h"

namespace crestova {
namespace {

using test::coordsOf;
using test::metersPerDegree;
using test::trackEast;

TEST(WindowMedian, HalfLengthIsHalfAPercentWithinLimits) {
  EXPECT_EQ(windowHalfMeters(10'000), 400);
  EXPECT_EQ(windowHalfMeters(100'000), 500);
  EXPECT_EQ(windowHalfMeters(1'000'000), 1200);
}

TEST(WindowMedian, CentroidIsThePlainMeanOfTheWindowPoints) {
  // Unevenly spaced points: a distance-weighted mean would differ.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TrackPath path(coordsOf(trackEast({0, 10, 20, 30, 400}, {100, std::nullopt, 300, nan, 500})));
  const CameraWindow w = windowMedian(path, 0.5);
  EXPECT_NEAR(w.centroid.lon, 6.0 + (0 + 10 + 20 + 30 + 400) / 5.0 / metersPerDegree(), 1e-12);
  EXPECT_NEAR(w.centroid.lat, 0, 1e-12);
  ASSERT_TRUE(w.centroid.ele);
  EXPECT_NEAR(*w.centroid.ele, 300, 1e-9);  // mean of the finite elevations only
}

TEST(WindowMedian, CentroidElevationIsZeroWithoutElevations) {
  const TrackPath path(coordsOf(trackEast({0, 500, 1000})));
  EXPECT_EQ(windowMedian(path, 0.5).centroid.ele, 0.0);
}

TEST(WindowMedian, WindowOnlyCoversTheNearbyStretch) {
  // 20 km east at 100 m spacing, half-length 400 m. At 10050 m the window runs from the vertex
  // before 9650 m to the one after 10450 m: 9600..10500.
  std::vector<double> meters;
  for (int k = 0; k <= 200; ++k) meters.push_back(k * 100.0);
  const TrackPath path(coordsOf(trackEast(meters)));
  const CameraWindow w = windowMedian(path, 10050 / path.totalMeters());
  EXPECT_NEAR((w.centroid.lon - 6.0) * metersPerDegree(), 10050, 1e-6);
  EXPECT_NEAR(w.bearing, 90, 1e-6);
}

TEST(WindowMedian, BearingFollowsTheTrendOfAZigzag) {
  auto track = std::make_shared<Track>();
  for (int k = 0; k <= 100; ++k) {
    const double north = (k % 2 == 0 ? 50.0 : -50.0) / metersPerDegree();
    track->coordinates.push_back(test::pos(6.0 + k * 100.0 / metersPerDegree(), north));
  }
  const TrackPath path(coordsOf(track));
  for (const double p : {0.2, 0.5, 0.8}) {
    EXPECT_NEAR(windowMedian(path, p).bearing, 90, 2) << p;
  }
}

TEST(WindowMedian, ShortTrackUsesTheBearingFromStartToEnd) {
  // 100 m east, then 100 m north: shorter than the minimum chord, however far the chord grows.
  auto track = std::make_shared<Track>();
  const double step = 100 / metersPerDegree();
  track->coordinates = {test::pos(6.0, 0.0), test::pos(6.0 + step, 0.0), test::pos(6.0 + step, step)};
  const TrackPath path(coordsOf(track));
  for (const double p : {0.0, 0.3, 0.5, 1.0}) {
    EXPECT_NEAR(windowMedian(path, p).bearing, 45, 0.01) << p;
  }
}

TEST(WindowMedian, ChordGrowsUntilItSpansEnoughGround) {
  // East 2000 m, a 400 m spur north and back, east again. At the spur's tip the half-window chord
  // runs from the spur's foot to the spur's foot (no length); the grown chord spans the main line.
  auto track = std::make_shared<Track>();
  const double m = 1 / metersPerDegree();
  track->coordinates = {test::pos(6.0, 0.0), test::pos(6.0 + 2000 * m, 0.0),
                        test::pos(6.0 + 2000 * m, 400 * m), test::pos(6.0 + 2000 * m, 0.0),
                        test::pos(6.0 + 4000 * m, 0.0)};
  const TrackPath path(coordsOf(track));
  EXPECT_NEAR(windowMedian(path, 2400 / path.totalMeters()).bearing, 90, 0.01);
}

}  // namespace
}  // namespace crestova
