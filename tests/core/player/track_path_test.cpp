/*
 * Tests the lookup from a distance or a progress value to a segment, a fraction within it, and the
 * interpolated point with its bearing. A path holds the running distance at each track point,
 * either worked out from the coordinates or handed in by the caller, and lookups go by those
 * distances. Tracks from trackEast lie on the equator, so expected longitudes follow directly from
 * metres.
 */
#include "core/player/track_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "track_builders.h"

namespace crestova {
namespace {

using test::coordsOf;
using test::trackEast;

struct LookupCase {
  double meters;
  std::size_t i;
  double frac;
};

class IndexForMeters : public testing::TestWithParam<LookupCase> {};

// cum = 0, 100, 100, 300: a zero-length segment in the middle.
TEST_P(IndexForMeters, FindsSegmentAndFraction) {
  const TrackPath path(coordsOf(trackEast({0, 100, 100, 300})));
  const auto [meters, i, frac] = GetParam();
  const TrackIndex at = path.indexForMeters(meters);
  EXPECT_EQ(at.i, i) << meters;
  EXPECT_NEAR(at.frac, frac, 1e-9) << meters;
}

// The index names the first point of a segment, so four points give 0 to 2. 200 m is halfway
// between 100 and 300, hence index 2 and frac 0.5. Distances out of range clamp to the ends, and
// NaN goes to the start.
INSTANTIATE_TEST_SUITE_P(Cases, IndexForMeters,
                         testing::Values(LookupCase{-50, 0, 0}, LookupCase{0, 0, 0}, LookupCase{50, 0, 0.5},
                                         // The duplicate point: the lookup lands after it, frac 0.
                                         LookupCase{100, 2, 0}, LookupCase{200, 2, 0.5},
                                         // The end is the last segment at frac 1, also beyond it.
                                         LookupCase{300, 2, 1}, LookupCase{1e9, 2, 1},
                                         LookupCase{std::nan(""), 0, 0}));

TEST(TrackPath, TwoPointTrackAlwaysGivesIndexZero) {
  const TrackPath path(coordsOf(trackEast({0, 1000})));
  // Index 1 would leave no following point to interpolate towards, so even the end and beyond must
  // stay at 0.
  for (const double m : {-1.0, 0.0, 1.0, 499.0, 999.999, 1000.0, 5000.0}) {
    EXPECT_EQ(path.indexForMeters(m).i, 0u) << m;
  }
  EXPECT_NEAR(path.indexForProgress(0.25).frac, 0.25, 1e-9);
}

TEST(TrackPath, CoincidentPointsHaveLengthOneAndStayOnThePoint) {
  auto track = std::make_shared<Track>();
  track->coordinates = {{7, 45, 1000}, {7, 45, 1000}, {7, 45, 1000}};
  const TrackPath path(coordsOf(track));
  // A length of 1 instead of 0 keeps divisions by the total finite.
  EXPECT_EQ(path.totalMeters(), 1.0);
  for (const double p : {0.0, 0.3, 1.0}) {
    const PointOnTrack at = path.pointAt(p);
    EXPECT_EQ(at.pos.lon, 7);
    EXPECT_EQ(at.pos.lat, 45);
    ASSERT_TRUE(at.pos.ele);
    EXPECT_EQ(*at.pos.ele, 1000);
    EXPECT_FALSE(std::isnan(at.bearing));
  }
}

TEST(TrackPath, PointAtInterpolatesPositionAndElevation) {
  const TrackPath path(coordsOf(trackEast({0, 1000, 2000}, {100, 300, std::nullopt})));
  // Progress 0.25 of 2000 m is 500 m, halfway along the first segment, so the elevation is midway
  // between 100 and 300.
  const PointOnTrack first = path.pointAt(0.25);
  EXPECT_NEAR(first.pos.lon, 6.0 + 500 / test::metersPerDegree(), 1e-12);
  ASSERT_TRUE(first.pos.ele);
  EXPECT_NEAR(*first.pos.ele, 200, 1e-9);
  EXPECT_NEAR(first.bearing, 90, 1e-9);
  // One end without elevation: the head is at elevation 0, not half of something.
  const PointOnTrack second = path.pointAt(0.75);
  // The elevation is set rather than left absent, so a caller cannot tell this case from a real
  // height of 0.
  ASSERT_TRUE(second.pos.ele);
  EXPECT_EQ(*second.pos.ele, 0);
}

TEST(TrackPath, PointAtMetersMatchesPointAtProgress) {
  const TrackPath path(coordsOf(trackEast({0, 300, 350, 1200})));
  // The segments are uneven on purpose of the check: 600 m is progress 0.5 by distance, yet lies
  // in the third segment, which starts at 350 m.
  const Position byMeters = path.pointAtMeters(600).pos;
  const Position byProgress = path.pointAt(600 / path.totalMeters()).pos;
  EXPECT_NEAR(byMeters.lon, byProgress.lon, 1e-12);
}

TEST(TrackPath, BearingFollowsTheSegment) {
  auto track = std::make_shared<Track>();
  track->coordinates = {test::pos(7, 45), test::pos(7, 45.01), test::pos(6.99, 45.01)};  // north, then west
  const TrackPath path(coordsOf(track));
  // The northward leg is about 1110 m and the westward one about 790 m, so 0.1 and 0.9 fall on
  // different legs. A great-circle bearing due west at this latitude is a few thousandths of a
  // degree off 270, which the wider tolerance below allows for.
  EXPECT_NEAR(path.pointAt(0.1).bearing, 0, 1e-6);
  EXPECT_NEAR(path.pointAt(0.9).bearing, 270, 0.01);
}

TEST(TrackPath, RejectsAnEmptyTrack) {
  EXPECT_THROW(TrackPath(std::make_shared<std::vector<Position>>()), std::invalid_argument);
}

TEST(ClampProgress, ClampsAndTreatsNanAsStart) {
  EXPECT_EQ(clampProgress(-0.5), 0);
  EXPECT_EQ(clampProgress(1.5), 1);
  EXPECT_EQ(clampProgress(0.4), 0.4);
  // NaN compares false with both limits, so a plain clamp would let it through.
  EXPECT_EQ(clampProgress(std::nan("")), 0);
}

TEST(TrackPath, DistancesWorkedOutBeforehandAreTheOnesLookedUp) {
  const auto coords = coordsOf(trackEast({0, 100, 300}));
  const TrackPath computed(coords);
  const TrackPath given(coords, std::make_shared<const std::vector<double>>(computed.cum()));
  EXPECT_EQ(given.cum(), computed.cum());
  EXPECT_EQ(given.totalMeters(), computed.totalMeters());
  EXPECT_EQ(given.indexForMeters(200).i, 1u);
  // Used as given, not worked out again: other distances give other lookups.
  const TrackPath doubled(coords, std::make_shared<const std::vector<double>>(std::vector<double>{0, 200, 600}));
  // The given distances are twice the real ones: 200 m is now exactly the second point, and 100 m
  // is halfway to it.
  EXPECT_EQ(doubled.totalMeters(), 600);
  EXPECT_EQ(doubled.indexForMeters(200).i, 1u);
  EXPECT_NEAR(doubled.indexForMeters(100).frac, 0.5, 1e-9);
}

TEST(TrackPath, DistancesMustBeOnePerPoint) {
  const auto coords = coordsOf(trackEast({0, 100, 300}));
  // A null list is refused, not taken as a request to work the distances out. The next check gives
  // two distances for three points.
  EXPECT_THROW(TrackPath(coords, nullptr), std::invalid_argument);
  EXPECT_THROW(TrackPath(coords, std::make_shared<const std::vector<double>>(std::vector<double>{0, 100})),
               std::invalid_argument);
}

}  // namespace
}  // namespace crestova
