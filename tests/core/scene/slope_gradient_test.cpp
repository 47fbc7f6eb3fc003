/*
 * Pins how a track's slope becomes a colour expression over line progress: slopeColour maps a
 * grade in percent to a hex colour, and buildSlopeGradient turns a Track into a JSON array of
 * stops. The tracks come mostly from meridianTrack, whose fixed spacing and chosen elevations make
 * the grade known in advance. The array has three leading elements, then position and colour in
 * turn, so stop k has its position at index 3 + 2k and its colour one later.
 */
#include "scene/slope_gradient.h"

#include <functional>
#include <gtest/gtest.h>

namespace crestova {
namespace {

// A straight line north along a meridian: one degree of latitude is ~111,195 m.
Track meridianTrack(std::size_t n, double metersApart, std::function<std::optional<double>(std::size_t)> ele) {
  Track t;
  const double degPerMeter = 1.0 / 111195.08;
  for (std::size_t i = 0; i < n; ++i) t.coordinates.push_back({6.0, 45.0 + i * metersApart * degPerMeter, ele(i)});
  return t;
}

// Needs the three leading elements to be there: the sizes are unsigned, so a shorter array would
// wrap around to a huge count.
std::size_t stopCount(const nlohmann::json& expr) { return (expr.size() - 3) / 2; }

TEST(SlopeColour, FollowsTheRampAndRoundsHalfUp) {
  struct Case {
    double grade;
    const char* colour;
  } cases[] = {
      {0, "#22c55e"},   {3, "#84cc16"},   {4.5, "#b7c00f"}, {-3, "#84cc16"}, {25, "#a855f7"},
      {-30, "#a855f7"}, {12, "#ef4444"},  {1e9, "#a855f7"},
  };
  // The sign of the grade is ignored (-3 matches 3), and beyond 25 the colour no longer changes:
  // -30 and 1e9 give the same one.
  for (const auto& c : cases) EXPECT_EQ(slopeColour(c.grade), c.colour) << c.grade;
}

TEST(SlopeGradient, NoGradientWithoutLength) {
  EXPECT_FALSE(buildSlopeGradient(Track{}).has_value());
  Track one;
  one.coordinates = {{6, 45, 100}};
  EXPECT_FALSE(buildSlopeGradient(one).has_value());
  Track coincident;
  // The elevations differ but the positions do not, so the track climbs without having a length
  // along which to place stops.
  coincident.coordinates = {{6, 45, 100}, {6, 45, 200}, {6, 45, 300}};
  EXPECT_FALSE(buildSlopeGradient(coincident).has_value());
}

TEST(SlopeGradient, TwoPointsGiveTwoStops) {
  auto expr = buildSlopeGradient(meridianTrack(2, 50, [](std::size_t i) { return 100.0 + 5 * i; }));
  ASSERT_TRUE(expr);
  EXPECT_EQ((*expr)[0], "interpolate");
  EXPECT_EQ((*expr)[2], nlohmann::json::array({"line-progress"}));
  ASSERT_EQ(stopCount(*expr), 2u);
  EXPECT_EQ((*expr)[3], 0.0);
  EXPECT_EQ((*expr)[5], 1.0);
  EXPECT_EQ((*expr)[4], slopeColour(10));  // 5 m up over 50 m
  EXPECT_EQ(slopeColour(10), "#f66325");
}

TEST(SlopeGradient, WithoutElevationEverythingIsFlatGreen) {
  auto expr = buildSlopeGradient(meridianTrack(40, 20, [](std::size_t) { return std::nullopt; }));
  ASSERT_TRUE(expr);
  for (std::size_t k = 4; k < expr->size(); k += 2) EXPECT_EQ((*expr)[k], "#22c55e");
}

TEST(SlopeGradient, StrideKeepsAboutFifteenHundredStops) {
  struct Case {
    std::size_t points;
    std::size_t stops;
  } cases[] = {{1499, 1499}, {3000, 1501}, {4500, 1501}};
  // 3000 points fit a stride of 2: the 1500 indexes from 0 to 2998 plus the last point make 1501
  // stops. 4500 points with a stride of 3 come to the same number.
  for (const auto& c : cases) {
    auto expr = buildSlopeGradient(meridianTrack(c.points, 10, [](std::size_t) { return 500.0; }));
    ASSERT_TRUE(expr);
    EXPECT_EQ(stopCount(*expr), c.stops) << c.points;
  }
}

TEST(SlopeGradient, StopsStrictlyIncreaseWithTrailingZeroLengthSegments) {
  Track t = meridianTrack(10, 30, [](std::size_t i) { return 100.0 + i; });
  // Both copies lie at progress 1.0, and the renderer's interpolate expression takes only strictly
  // ascending inputs, so they must not add further stops at 1.0.
  t.coordinates.push_back(t.coordinates.back());
  t.coordinates.push_back(t.coordinates.back());
  auto expr = buildSlopeGradient(t);
  ASSERT_TRUE(expr);
  double last = -1;
  for (std::size_t k = 3; k < expr->size(); k += 2) {
    EXPECT_GT((*expr)[k].get<double>(), last);
    last = (*expr)[k].get<double>();
  }
  EXPECT_EQ(last, 1.0);
}

TEST(SlopeGradient, ClimbAndDescentOfTheSameSteepnessShareAColour) {
  // Up 10 % for 1 km, then down 10 % for 1 km.
  auto t = meridianTrack(201, 10, [](std::size_t i) { return i <= 100 ? i * 1.0 : 200.0 - i; });
  // 201 points are few enough for every point to keep its stop, so a stop's number is also its
  // point's number.
  auto expr = buildSlopeGradient(t);
  ASSERT_TRUE(expr);
  // Stop at point 50 (climb) and at point 150 (descent).
  EXPECT_EQ((*expr)[3 + 2 * 50 + 1], (*expr)[3 + 2 * 150 + 1]);
  EXPECT_EQ((*expr)[3 + 2 * 50 + 1], slopeColour(10));
}

}  // namespace
}  // namespace crestova
