#include "editor/track_simplify.h"

#include <gtest/gtest.h>

#include <cmath>

#include "editor_test_support.h"

namespace crestova {
namespace {

using testing::countingIds;

constexpr double kDegPerMetre = 1.0 / 111195.08;

TEST(ChordDistance, ClampedToTheChordEnds) {
  const Position a{0, 0, {}}, b{1000 * kDegPerMetre, 0, {}};
  EXPECT_NEAR(chordDistanceMeters({500 * kDegPerMetre, 100 * kDegPerMetre, {}}, a, b), 100.0, 0.01);
  // Beyond b: the distance to b, not to the infinite line.
  EXPECT_NEAR(chordDistanceMeters({1300 * kDegPerMetre, 400 * kDegPerMetre, {}}, a, b), 500.0, 0.01);
  // a and b the same: the distance to a.
  EXPECT_NEAR(chordDistanceMeters({0, 300 * kDegPerMetre, {}}, a, a), 300.0, 0.01);
}

TEST(ChordDistance, LongitudeShrinksWithLatitude) {
  const double lat = 60.0;
  const Position a{0, lat, {}}, b{0, lat + 0.01, {}};
  // 0.002 degrees of longitude at 60 degrees is about half of what it is at the equator.
  EXPECT_NEAR(chordDistanceMeters({0.002, lat + 0.005, {}}, a, b), 0.002 * 111195.08 * 0.5, 0.5);
}

TEST(SimplifyTrack, KeepsTheFarthestFirstOnATieAndAlwaysTheEnds) {
  const auto p = [](double xM, double yM) { return Position{xM * kDegPerMetre, yM * kDegPerMetre, {}}; };
  const std::vector<Position> zigzag = {p(0, 0), p(100, 50), p(200, 0), p(300, 400), p(400, 0)};
  EXPECT_EQ(simplifyTrack(zigzag, 200), (std::vector<std::size_t>{0, 3, 4}));
  // At 100 m the point 160 m off the chord to the peak stays, the one 50 m off does not.
  EXPECT_EQ(simplifyTrack(zigzag, 100), (std::vector<std::size_t>{0, 2, 3, 4}));
  EXPECT_EQ(simplifyTrack(zigzag, 30), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(simplifyTrack(zigzag, 1000), (std::vector<std::size_t>{0, 4}));
  const std::vector<Position> tie = {p(0, 0), p(100, 200), p(200, 200), p(300, 0)};
  EXPECT_EQ(simplifyTrack(tie, 250), (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(simplifyTrack(tie, 150).at(1), 1u);
  EXPECT_EQ(simplifyTrack({p(0, 0), p(1, 1)}, 1).size(), 2u);
  EXPECT_EQ(simplifyTrack({p(0, 0)}, 1).size(), 1u);
  EXPECT_TRUE(simplifyTrack({}, 1).empty());
}

// A wiggly track of n points: a sine wave of the given amplitude along 100 km.
std::vector<Position> wave(std::size_t n, double amplitudeM, double waves) {
  std::vector<Position> out;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(n - 1);
    out.push_back({6.0 + t * 100000 * kDegPerMetre / std::cos(45.0 * 3.14159265358979 / 180),
                   45.0 + amplitudeM * std::sin(t * waves * 2 * 3.14159265358979) * kDegPerMetre,
                   1000.0 + static_cast<double>(i % 7)});
  }
  return out;
}

TEST(WaypointsFromTrack, TenThousandPointsGiveAtMostFortyRoutableWaypoints) {
  const auto track = wave(10000, 2000, 30);
  const EditorState state = waypointsFromTrack(track, "hiking-mountain", 250.0, 40, countingIds());
  EXPECT_LE(state.waypoints.size(), 40u);
  EXPECT_GE(state.waypoints.size(), 2u);
  ASSERT_EQ(state.segments.size(), state.waypoints.size() - 1);
  EXPECT_EQ(state.waypoints.front().lng, track.front().lon);
  EXPECT_EQ(state.waypoints.back().lat, track.back().lat);
  EXPECT_EQ(state.waypoints.front().elev, track.front().ele);
  for (const auto& s : state.segments) {
    EXPECT_TRUE(s.loading);
    EXPECT_EQ(s.profile, "hiking-mountain");
  }
  // 250 m alone keeps more than 40 here: the tolerance must have grown.
  EXPECT_GT(simplifyTrack(track, 250).size(), 40u);
}

TEST(WaypointsFromTrack, StopsDoublingAt128Kilometres) {
  // Wiggles of 300 km amplitude survive even the last tolerance tried (128 km).
  const auto track = wave(2000, 300000, 60);
  const auto kept = simplifyTrack(track, 128000);
  ASSERT_GT(kept.size(), 40u);
  const EditorState state = waypointsFromTrack(track, "walking-fast", 250.0, 40, countingIds());
  EXPECT_EQ(state.waypoints.size(), kept.size());
  EXPECT_EQ(waypointsFromTrack(track, "walking-fast", std::nullopt, 40, countingIds()).waypoints.size(),
            simplifyTrack(track, 300 * 512).size());  // 300 m doubled nine times: 153.6 km
}

TEST(WaypointsFromTrack, ShortTracks) {
  EXPECT_TRUE(waypointsFromTrack({}, "hiking-mountain", 250.0, 40, countingIds()).waypoints.empty());
  const auto one = waypointsFromTrack({{6, 45, {}}}, "hiking-mountain", 250.0, 40, countingIds());
  EXPECT_EQ(one.waypoints.size(), 1u);
  EXPECT_TRUE(one.segments.empty());
}

}  // namespace
}  // namespace crestova
