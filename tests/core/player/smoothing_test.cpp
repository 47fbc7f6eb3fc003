/*
 * Checks how bearing, elevation and pitch move towards a target by a fraction per step.
 * SafetySmoother remembers its last values, so the order of calls within a test matters.
 */
#include "core/player/smoothing.h"

#include <gtest/gtest.h>

namespace crestova {
namespace {

struct BearingCase {
  double current;
  double target;
  double expected;
};

class SmoothBearing : public testing::TestWithParam<BearingCase> {};

TEST_P(SmoothBearing, TurnsAlongTheShorterArc) {
  const auto [current, target, expected] = GetParam();
  EXPECT_NEAR(smoothBearing(current, target, 0.08), expected, 1e-9);
}

// A step covers 0.08 of the signed shorter difference: from 350 to 10 that is +20, giving 351.6,
// and from 2 to 350 it is -12, giving 1.04.
INSTANTIATE_TEST_SUITE_P(Cases, SmoothBearing,
                         testing::Values(BearingCase{0, 100, 8}, BearingCase{350, 10, 351.6},
                                         BearingCase{10, 350, 8.4}, BearingCase{2, 350, 1.04},
                                         BearingCase{90, 90, 90}, BearingCase{359, 1, 359.16}));

TEST(SafetySmoother, ElevationRisesAtOnceAndSinksGradually) {
  SafetySmoother s;
  EXPECT_EQ(s.smoothElev(1000, 0.06), 1000);  // first value as is
  EXPECT_EQ(s.smoothElev(1800, 0.06), 1800);  // higher: at once
  EXPECT_NEAR(s.smoothElev(800, 0.06), 1800 - 0.06 * 1000, 1e-9);
  // Starts from the smoothed 1740, so the gap is now 940.
  EXPECT_NEAR(s.smoothElev(800, 0.06), 1740 - 0.06 * 940, 1e-9);
}

TEST(SafetySmoother, PitchFlattensAtOnceAndTiltsBackGradually) {
  SafetySmoother s;
  EXPECT_EQ(s.smoothPitch(60, 0.2), 60);
  EXPECT_EQ(s.smoothPitch(12, 0.2), 12);  // lower: at once
  EXPECT_NEAR(s.smoothPitch(60, 0.2), 12 + 0.2 * 48, 1e-9);
}

TEST(SafetySmoother, ClearStartsAfresh) {
  SafetySmoother s;
  s.smoothElev(2000, 0.06);
  s.smoothPitch(10, 0.06);
  s.clear();
  EXPECT_FALSE(s.elev());
  // Without the clear, this would sink from 2000 to only 1910.
  EXPECT_EQ(s.smoothElev(500, 0.06), 500);
  EXPECT_EQ(s.smoothPitch(60, 0.06), 60);
}

}  // namespace
}  // namespace crestova
