/*
 * Checks how markers beside a track are projected onto it and then placed on the profile chart.
 * Projection finds the nearest spot on the track, drops markers too far away and gives the rest a
 * distance along it; placement turns that distance and the elevation into chart units and thins
 * out crowded markers. The tracks run straight east, so expected distances can be worked out by
 * hand.
 */
#include "profile/marker_projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/profile/profile_tracks.h"

namespace crestova::profile {
namespace {

using crestova::testing::lonDegreesFor;
using crestova::testing::straightTrack;

// These two have to equal the default start of straightTrack, or besideTrack would measure from a
// different origin.
constexpr double kLat = 46.0;
constexpr double kLon0 = 11.0;

// A point `along` metres east of the start and `north` metres off the track.
LngLat besideTrack(double along, double north) {
  // The 111000 metres per degree are rounded: on the haversine sphere 510 comes out near 510.9,
  // which the tolerance of 1 metre allows for.
  return {kLon0 + lonDegreesFor(along, kLat), kLat + north / 111000.0};
}

ProfileMarker hut(const std::string& name, LngLat at, std::optional<double> elevation = 2100.0) {
  return {at, "hut", name, elevation};
}

TEST(MarkerProjectionTest, MarkersWithinReachLandAtTheirDistanceAlongTheTrack) {
  // 10 km from 1000 m to 2000 m.
  const auto s = buildProfileSeries(straightTrack(101, 10000, [](int i) { return 1000.0 + 10 * i; }));
  const auto projected =
      projectOntoTrack({hut("near", besideTrack(2500, 490)), hut("far", besideTrack(5000, 510)),
                        hut("south", besideTrack(7000, -300))},
                       s);
  ASSERT_EQ(projected.size(), 2u);
  EXPECT_EQ(projected[0].marker.name, "near");
  EXPECT_NEAR(projected[0].cumDist, 2500, 15);
  EXPECT_EQ(projected[1].marker.name, "south");
  EXPECT_NEAR(projected[1].cumDist, 7000, 15);
  const auto p = nearestTrackPoint(besideTrack(5000, 510), s);
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->offTrackMeters, 510, 1);
}

// Both markers lie in line with the track, so the distance counts from its end points: 400 m
// before the start is within reach, 600 m past the end is not.
TEST(MarkerProjectionTest, MarkerBeyondTheEndsMeasuresToTheEndPoint) {
  const auto s = buildProfileSeries(straightTrack(11, 10000, nullptr));
  EXPECT_EQ(projectOntoTrack({hut("before", besideTrack(-400, 0))}, s).size(), 1u);
  EXPECT_TRUE(projectOntoTrack({hut("past", besideTrack(10600, 0))}, s).empty());
  const auto p = nearestTrackPoint(besideTrack(-400, 0), s);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->cumDist, 0);
}

TEST(MarkerProjectionTest, SummitWithoutElevationTakesTheTrackElevation) {
  // The point under the summit has no elevation of its own: the line repeats the last known one.
  const auto s = buildProfileSeries(straightTrack(11, 10000, [](int i) -> std::optional<double> {
    if (i == 6) return std::nullopt;
    return 1000.0 + 100 * i;
  }));
  const auto projected = projectOntoTrack({{besideTrack(5500, 50), "peak", "Gipfel", std::nullopt},
                                           {besideTrack(3000, 0), "peak", "Spitz", 3333.0}},
                                          s);
  ASSERT_EQ(projected.size(), 2u);
  // Treating the missing elevation as zero would give 750 here.
  EXPECT_NEAR(*projected[0].marker.elevation, 1500, 1);  // between 1500 and the repeated 1500
  EXPECT_EQ(*projected[1].marker.elevation, 3333);       // its own elevation wins
  const auto q = nearestTrackPoint(besideTrack(2500, 0), s);
  ASSERT_TRUE(q);
  EXPECT_NEAR(q->elevation, 1250, 1);
}

TEST(PlaceMarkersTest, ThinnedFromTheStartAtThirtyEightUnits) {
  // 100 km: 38 units are 3831 m.
  const auto s = buildProfileSeries(straightTrack(1001, 100000, [](int) { return 1500.0; }));
  // The gap is measured from the last marker kept. The one at 10200 is dropped and no longer
  // counts, so 13900 passes with 3900 m; 17600 is only 3700 m further and goes.
  const auto placed =
      placeMarkers({hut("third", besideTrack(30000, 0)), hut("first", besideTrack(10000, 0)),
                    hut("200 m on", besideTrack(10200, 0)), hut("3.9 km on", besideTrack(13900, 0)),
                    hut("3.8 km on", besideTrack(17600, 0))},
                   s);
  ASSERT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed[0].marker.name, "first");
  EXPECT_EQ(placed[1].marker.name, "3.9 km on");
  EXPECT_EQ(placed[2].marker.name, "third");
  EXPECT_NEAR(placed[0].point.x, 4 + 0.1 * 992, 0.2);
  EXPECT_GE(placed[1].point.x - placed[0].point.x, 38.0);
}

TEST(PlaceMarkersTest, HeightFollowsTheMarkerElevation) {
  const auto s = buildProfileSeries(straightTrack(101, 10000, [](int i) { return 1000.0 + 10 * i; }));
  const auto placed =
      placeMarkers({hut("top", besideTrack(9999, 0), 2000.0), hut("bottom", besideTrack(0, 0), 1000.0)}, s);
  ASSERT_EQ(placed.size(), 2u);
  // The markers were passed in the opposite order; placement sorts them by distance.
  EXPECT_EQ(placed[0].marker.name, "bottom");
  EXPECT_DOUBLE_EQ(placed[0].point.y, 100.0);
  EXPECT_DOUBLE_EQ(placed[1].point.y, 6.0);
  // Nothing on a track of one point.
  EXPECT_TRUE(
      placeMarkers({hut("x", besideTrack(0, 0))}, buildProfileSeries(straightTrack(1, 0, nullptr))).empty());
}

}  // namespace
}  // namespace crestova::profile
