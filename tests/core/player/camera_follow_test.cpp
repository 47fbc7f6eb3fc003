#include "core/player/camera_follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/geo/haversine.h"
#include "core/player/head_in_view.h"
#include "player_fakes.h"
#include "track_builders.h"

namespace crestova {
namespace {

using test::coordsOf;
using test::FunctionTerrain;
using test::metersPerDegree;
using test::trackEast;

constexpr double kRad = std::numbers::pi / 180;

TEST(CameraDistance, ZoomFourteenAndAHalfAtFortyFiveDegrees) {
  const double dist = cameraDistanceMeters(14.5, 45, 800);
  EXPECT_NEAR(dist, 5733, 1);
  EXPECT_NEAR(dist * std::cos(25 * kRad), 5196, 1);  // height above the target at pitch 25
  EXPECT_NEAR(dist * std::sin(25 * kRad), 2423, 1);  // distance behind it
  // One zoom level in halves the distance.
  EXPECT_NEAR(cameraDistanceMeters(15.5, 45, 800), dist / 2, 1e-9);
}

struct ModeCase {
  const char* stored;
  double bearingOffset;
  double pitch;
  double minZoom;
};

class FollowModes : public testing::TestWithParam<ModeCase> {};

TEST_P(FollowModes, AskForTheirBearingPitchAndZoom) {
  const auto [stored, offset, pitch, zoom] = GetParam();
  const FollowSettings s = followSettings(parseFollowMode(stored), 33);
  EXPECT_EQ(s.bearingOffset, offset) << stored;
  EXPECT_EQ(s.pitch, pitch) << stored;
  EXPECT_EQ(s.minZoom, zoom) << stored;
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowModes,
                         testing::Values(ModeCase{"chase", 0, 33, 14.5}, ModeCase{"topdown", 0, 0, 13},
                                         ModeCase{"side", 90, 70, 14}, ModeCase{"orbit", 0, 33, 14.5},
                                         ModeCase{"", 0, 33, 14.5}));

TEST(TrackGradient, PositiveWhereTheTrackDescends) {
  // 3 km descending 0.5 m per metre, then flat.
  const TrackPath path(coordsOf(trackEast({0, 3000, 6000}, {2000, 500, 500})));
  EXPECT_NEAR(trackGradient(path, 1500), 0.5, 1e-9);
  EXPECT_NEAR(trackGradient(path, 5000), 0, 1e-9);
  // At the start the window is cut: elevation at 0 minus elevation at 400.
  EXPECT_NEAR(trackGradient(path, 0), 200.0 / 800, 1e-9);
}

TEST(TrackGradient, MissingElevationCountsAsZero) {
  const TrackPath path(coordsOf(trackEast({0, 1000, 2000}, {std::nullopt, std::nullopt, std::nullopt})));
  EXPECT_EQ(trackGradient(path, 1000), 0);
}

TEST(TrackElevMaxInWindow, HighestTrackPointNearbyNeverBelowZero) {
  const TrackPath path(coordsOf(trackEast({0, 1000, 5000, 20000}, {3000, 1200, 800, 2500})));
  // At 3000 m: from 1000 m back to 10 km ahead, plus the next vertex after the window (20 km).
  EXPECT_EQ(trackElevMaxInWindow(path, 3000, 2000, 7000), 2500);
  // From 2000 m the window reaches back to the 3000 m high start.
  EXPECT_EQ(trackElevMaxInWindow(path, 2000, 2000, 7000), 3000);
  const TrackPath below(coordsOf(trackEast({0, 1000}, {-30, -10})));
  EXPECT_EQ(trackElevMaxInWindow(below, 500, 2000, 7000), 0);
}

TEST(QueryElev, TerrainThenFallbackThenZero) {
  FunctionTerrain some([](double, double) { return std::optional<double>(1234); });
  FunctionTerrain none([](double, double) { return std::optional<double>(); });
  EXPECT_EQ(queryElev(some, {7, 45}, 99.0), 1234);
  EXPECT_EQ(queryElev(none, {7, 45}, 99.0), 99);
  EXPECT_EQ(queryElev(none, {7, 45}, std::nan("")), 0);
  EXPECT_EQ(queryElev(none, {7, 45}, std::nullopt), 0);
}

struct ReadyCase {
  bool centre, north, east, south, west;
  bool ready;
};

class DemReady : public testing::TestWithParam<ReadyCase> {};

TEST_P(DemReady, NeedsThreeOfFiveProbes) {
  const ReadyCase c = GetParam();
  const LngLat centre{7, 45};
  FunctionTerrain terrain([&](double lon, double lat) -> std::optional<double> {
    const double dLon = lon - centre.lon;
    const double dLat = lat - centre.lat;
    bool has = false;
    if (std::abs(dLon) < 1e-6 && std::abs(dLat) < 1e-6)
      has = c.centre;
    else if (dLat > 1e-6)
      has = c.north;
    else if (dLat < -1e-6)
      has = c.south;
    else if (dLon > 0)
      has = c.east;
    else
      has = c.west;
    return has ? std::optional<double>(500) : std::nullopt;
  });
  EXPECT_EQ(demReadyAround(terrain, centre), c.ready);
  EXPECT_EQ(terrain.queries, 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, DemReady,
                         testing::Values(ReadyCase{false, false, false, false, false, false},
                                         ReadyCase{true, false, false, false, false, false},
                                         ReadyCase{true, true, false, false, false, false},
                                         ReadyCase{true, true, true, false, false, true},
                                         ReadyCase{false, true, false, true, true, true},
                                         ReadyCase{true, true, true, true, true, true}));

TEST(SampleLineDeficit, NoTerrainGivesZeroWithNoConfidence) {
  FunctionTerrain none([](double, double) { return std::optional<double>(); });
  const LineDeficit d = sampleLineDeficit(none, {7, 44.98}, {7, 45}, 3000, 250);
  EXPECT_EQ(d.requiredElevation, 0);
  EXPECT_EQ(d.confidence, 0);
  EXPECT_EQ(none.queries, 19 + 24);
}

TEST(SampleLineDeficit, FlatTerrainNeedsTheMarginAtTheTarget) {
  FunctionTerrain flat([](double, double) { return std::optional<double>(1000); });
  const LineDeficit d = sampleLineDeficit(flat, {7, 44.98}, {7, 45}, 3000, 250);
  EXPECT_DOUBLE_EQ(d.requiredElevation, 1250);
  EXPECT_EQ(d.confidence, 1);
}

TEST(SampleLineDeficit, RidgeUnderTheCameraLiftsTheTarget) {
  const LngLat centre{7, 45};
  const LngLat foot{7, 44.98};  // about 2.2 km south
  // A 3000 m ridge around the foot only.
  FunctionTerrain ridge(
      [&](double, double lat) -> std::optional<double> { return lat < 44.981 ? 3000 : 1000; });
  const LineDeficit d = sampleLineDeficit(ridge, foot, centre, 1000, 250);
  EXPECT_DOUBLE_EQ(d.requiredElevation, 3000 + 250 - 1000);  // t = 0: the full camera height
  EXPECT_EQ(d.confidence, 1);
}

TEST(SampleLineDeficit, ConfidenceIsTheShareOfSamplesWithTerrain) {
  const LngLat centre{7, 45};
  // Terrain only strictly north of the target: no sight samples (they come from the south), and
  // on each ring the bearings 0, 45 and 315.
  FunctionTerrain north([&](double, double lat) -> std::optional<double> {
    return lat > centre.lat + 1e-9 ? std::optional<double>(100) : std::nullopt;
  });
  const LineDeficit d = sampleLineDeficit(north, {7, 44.98}, centre, 3000, 250);
  EXPECT_NEAR(d.confidence, 9.0 / 43, 1e-12);
  EXPECT_DOUBLE_EQ(d.requiredElevation, 100 + 250 - 3000);
}

// A track 6 km east on the equator descending steadily, terrain equal to the track's elevation
// along it: the grade limit alone decides the pitch.
SafetyTarget safetyOnDescent(double grade, double askedPitch) {
  const auto track = trackEast({0, 3000, 6000}, {1000 + 6000 * grade, 1000 + 3000 * grade, 1000});
  const TrackPath path(coordsOf(track));
  const double ground = 1000 + 3000 * grade;
  FunctionTerrain terrain([&](double, double) { return std::optional<double>(ground); });
  const Position centre = path.pointAtMeters(3000).pos;
  return computeSafetyTarget(path, terrain, {centre.lon, centre.lat}, 90, 14.5, askedPitch, 3000, 600);
}

struct GradeCase {
  double grade;
  double asked;
  double pitch;
};

class GradeLimits : public testing::TestWithParam<GradeCase> {};

TEST_P(GradeLimits, FlattenTheViewOnSteepDescents) {
  const auto [grade, asked, pitch] = GetParam();
  const SafetyTarget s = safetyOnDescent(grade, asked);
  EXPECT_EQ(s.pitch, pitch) << grade;
}

INSTANTIATE_TEST_SUITE_P(Cases, GradeLimits,
                         testing::Values(GradeCase{0.1, 60, 60}, GradeCase{0.17, 60, 60},
                                         GradeCase{0.2, 60, 40}, GradeCase{0.35, 60, 25},
                                         GradeCase{0.5, 60, 12}, GradeCase{0.5, 8, 8},
                                         GradeCase{-0.5, 60, 60}, GradeCase{0.1, 120, 85},
                                         GradeCase{0.1, -5, 0}));

TEST(ComputeSafetyTarget, NoTerrainAnywhere) {
  FunctionTerrain none([](double, double) { return std::optional<double>(); });
  struct Case {
    std::optional<double> trackElevation;
    double lift;
  };
  // With no terrain the target floats 700 m up, or at the track's elevation if that is higher.
  for (const Case& c : {Case{std::nullopt, 700}, Case{300, 700}, Case{2000, 2000}}) {
    const TrackPath path(coordsOf(trackEast({0, 3000}, {c.trackElevation, c.trackElevation})));
    const Position centre = path.pointAtMeters(1500).pos;
    const SafetyTarget s = computeSafetyTarget(path, none, {centre.lon, centre.lat}, 90, 14.5, 60, 1500, 600);
    EXPECT_DOUBLE_EQ(s.elevation, c.lift);
    EXPECT_EQ(s.pitch, 4);
  }
}

TEST(ComputeSafetyTarget, TrackFloorKeepsHighTrackPointsInView) {
  // Flat low terrain but the track climbs to 3000 m within 7 km ahead.
  const TrackPath path(coordsOf(trackEast({0, 1000, 6000}, {100, 100, 3000})));
  FunctionTerrain low([](double, double) { return std::optional<double>(100); });
  const Position centre = path.pointAtMeters(500).pos;
  const SafetyTarget s = computeSafetyTarget(path, low, {centre.lon, centre.lat}, 90, 14.5, 25, 500, 600);
  const double height = cameraDistanceMeters(14.5, centre.lat, 600) * std::cos(s.pitch * kRad);
  EXPECT_NEAR(s.elevation, 3000 + 250 - 0.4 * height, 1e-6);
}

struct StepDownCase {
  double asked;
  double pitch;
};

class PitchStepDown : public testing::TestWithParam<StepDownCase> {};

TEST_P(PitchStepDown, LowersPitchBySixteenDegreesPerRound) {
  // The target sits in a pit; everything around is far higher, so every round needs a big lift.
  const auto [asked, expected] = GetParam();
  const LngLat centre{7, 45};
  FunctionTerrain pit([&](double lon, double lat) -> std::optional<double> {
    return haversineMeters(lon, lat, centre.lon, centre.lat) < 100 ? 0.0 : 20000.0;
  });
  const TrackPath path(coordsOf(trackEast({0, 3000})));
  const SafetyTarget s = computeSafetyTarget(path, pit, centre, 0, 14.5, asked, 1500, 600);
  EXPECT_EQ(s.pitch, expected) << asked;
  EXPECT_GE(s.elevation, 1200);
}

INSTANTIATE_TEST_SUITE_P(Cases, PitchStepDown,
                         testing::Values(StepDownCase{85, 21}, StepDownCase{60, 10}, StepDownCase{30, 10},
                                         StepDownCase{8, 8}));

TEST(ComputeSafetyTarget, StopsSteppingDownOnceTheLiftIsModest) {
  // A ridge 1.5..2.5 km behind the target: high enough to block a steep view from far back, not
  // a flatter one from close by. The pitch drops by whole steps and then stops.
  const TrackPath path(coordsOf(trackEast({0, 3000}, {}, 7 - 1500 / metersPerDegree())));
  const LngLat centre{7, 0};
  FunctionTerrain ridge([&](double, double lat) -> std::optional<double> {
    const double south = (centre.lat - lat) * metersPerDegree();
    return south > 1500 && south < 2500 ? 4000.0 : 0.0;
  });
  const SafetyTarget s = computeSafetyTarget(path, ridge, centre, 0, 14.5, 60, 1500, 600);
  EXPECT_LT(s.pitch, 60);
  EXPECT_GT(s.pitch, 10);
  EXPECT_EQ(std::fmod(60 - s.pitch, 16), 0);
  EXPECT_LT(s.elevation, 1200);
}

// A ridge behind the head asks for a centre high above it; seen steeply, that draws the head low on
// screen. The less of the view the bars leave free, the further the pitch steps down, until the
// head is drawn no further below its middle than the limit (or the pitch is at its floor).
TEST(ComputeSafetyTarget, StepsDownFurtherWhenTheBarsLeaveLessOfTheViewFree) {
  const TrackPath path(coordsOf(trackEast({0, 3000}, {}, 7 - 1500 / metersPerDegree())));
  const LngLat centre{7, 0};
  FunctionTerrain ridge([&](double, double lat) -> std::optional<double> {
    const double south = (centre.lat - lat) * metersPerDegree();
    return south > 1500 && south < 2500 ? 1700.0 : 0.0;
  });
  const SafetyTarget whole = computeSafetyTarget(path, ridge, centre, 0, 14, 70, 1500, 560);
  const SafetyTarget barred = computeSafetyTarget(path, ridge, centre, 0, 14, 70, 1500, 560, 150);
  EXPECT_LT(barred.pitch, whole.pitch);
  EXPECT_EQ(whole.headElevation, 0);
  for (const auto& [s, free] : {std::pair{whole, 560.0}, std::pair{barred, 150.0}}) {
    const auto drop = pixelsBelowTarget({centre, s.elevation, 0, s.pitch, 14, 560}, centre, 0);
    ASSERT_TRUE(drop.has_value());
    EXPECT_TRUE(*drop <= headDropLimitPx(free) || s.pitch <= 10)
        << s.elevation << " m at " << s.pitch << " degrees";
  }
}

}  // namespace
}  // namespace crestova
