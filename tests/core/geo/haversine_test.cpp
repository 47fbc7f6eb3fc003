/*
 * Compares distances and bearings on a spherical earth with known values, then plays the functions
 * against each other: destinationPoint walks from a start, and haversineMeters and bearingDegrees
 * must recover the length and direction of that walk. Coordinates come longitude first, in the
 * structs and in the four-number overload alike.
 */
#include "geo/haversine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geo/bearing.h"

namespace crestova {
namespace {

TEST(Haversine, OneDegreeOfLatitudeOnAMeridian) {
  EXPECT_NEAR(haversineMeters(Position{6.0, 45.0, {}}, Position{6.0, 46.0, {}}), 111195.08, 0.005);
  EXPECT_NEAR(haversineMeters(LngLat{0.0, 0.0}, LngLat{0.0, -1.0}), 111195.08, 0.005);
}

TEST(Haversine, KnownDistances) {
  struct Case {
    LngLat a, b;
    double meters;
  };
  const Case cases[] = {
      {{0, 0}, {0, 0}, 0.0},
      {{0, 0}, {180, 0}, std::numbers::pi * kEarthRadiusMeters},   // half the equator
      {{0, 90}, {0, -90}, std::numbers::pi * kEarthRadiusMeters},  // pole to pole
      {{179.5, 0}, {-179.5, 0}, 111195.08},                        // across the 180th meridian
      {{0, 60}, {1, 60}, 55597.01},  // shorter than the 60th parallel's 55597.54 m: a great circle
  };
  for (const auto& c : cases) {
    // The tolerance of 0.01 m is far finer than the 0.53 m between the great circle and the 60th
    // parallel, so a distance measured along the parallel would fail.
    EXPECT_NEAR(haversineMeters(c.a, c.b), c.meters, 0.01) << c.a.lon << "," << c.a.lat;
    EXPECT_NEAR(haversineMeters(c.b, c.a), c.meters, 0.01) << "symmetric";
  }
}

// Found by fuzzing the track reader: files may hold coordinates far off the globe. Every distance is
// still a finite number between zero and half the earth's circumference.
TEST(Haversine, CoordinatesOffTheGlobeGiveFiniteDistances) {
  constexpr double kHalfCircumference = std::numbers::pi * kEarthRadiusMeters;
  // Latitudes 1e308 and -1e308 differ by 2e308, above the largest double of about 1.8e308.
  // Subtracting them in degrees would give infinity, whose sine is NaN.
  const struct {
    double lonA, latA, lonB, latB;
  } cases[] = {
      {0, 1e308, 3, -1e308}, {1e308, 0, -1e308, 0}, {0, 1.7976931348623157e308, 0, -1.7976931348623157e308},
      {0, 100, 0, -100},     {0, 1e300, 0, 1e300},  {0, 0, 180, 0},
      {45, 30, -135, -30},
  };
  for (const auto& c : cases) {
    const double d = haversineMeters(c.lonA, c.latA, c.lonB, c.latB);
    EXPECT_TRUE(std::isfinite(d)) << c.latA << " " << c.latB;
    EXPECT_GE(d, 0.0);
    EXPECT_LE(d, kHalfCircumference * (1 + 1e-12));
  }
  EXPECT_NEAR(haversineMeters(0, 0, 180, 0), kHalfCircumference, 1e-6);
  // For these antipodes the haversine term is 0.25 + 0.75 = 1; rounding above 1 would leave the
  // domain of an arcsine and give NaN.
  EXPECT_NEAR(haversineMeters(45, 30, -135, -30), kHalfCircumference, 1e-3);
}

TEST(Haversine, IgnoresElevation) {
  EXPECT_DOUBLE_EQ(haversineMeters(Position{6, 45, 0.0}, Position{6, 45.01, 3000.0}),
                   haversineMeters(Position{6, 45, {}}, Position{6, 45.01, {}}));
}

TEST(Bearing, CardinalDirections) {
  EXPECT_NEAR(bearingDegrees({0, 0}, {0, 1}), 0.0, 1e-9);
  EXPECT_NEAR(bearingDegrees({0, 0}, {1, 0}), 90.0, 1e-9);
  EXPECT_NEAR(bearingDegrees({0, 1}, {0, 0}), 180.0, 1e-9);
  EXPECT_NEAR(bearingDegrees({0, 0}, {-1, 0}), 270.0, 1e-9);
  // Equal points have no direction, so only the range is fixed: 0 included, 360 excluded.
  const double same = bearingDegrees({6, 45}, {6, 45});
  EXPECT_GE(same, 0.0);
  EXPECT_LT(same, 360.0);
}

TEST(Bearing, DestinationGoesBackToTheDistanceAndBearing) {
  const LngLat start{6.8652, 45.8326};
  for (double bearing : {0.0, 45.0, 135.0, 250.0, 359.0}) {
    const LngLat end = destinationPoint(start, bearing, 12'345.0);
    EXPECT_NEAR(haversineMeters(start, end), 12'345.0, 1e-6) << bearing;
    // remainder folds the difference into -180 to 180, so a bearing of 0 that comes back as
    // 359.9999999 counts as -1e-7, not as nearly 360.
    const double turn = std::remainder(bearingDegrees(start, end) - bearing, 360.0);
    EXPECT_NEAR(turn, 0.0, 1e-6) << bearing;
  }
}

TEST(Bearing, DestinationWrapsLongitudeAcrossTheAntimeridian) {
  // On the equator this walk is 0.2 degrees long: 179.9 + 0.2 = 180.1, which wraps to -179.9.
  const LngLat end = destinationPoint({179.9, 0}, 90.0, 111195.08 * 0.2);
  EXPECT_NEAR(end.lon, -179.9, 1e-6);
  EXPECT_NEAR(end.lat, 0.0, 1e-9);
}

}  // namespace
}  // namespace crestova
