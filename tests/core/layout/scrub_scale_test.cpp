/*
 * Checks the conversion between a progress fraction and a whole scrub position, in both
 * directions, including fractions outside 0 to 1.
 */
#include "layout/scrub_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace crestova::layout {
namespace {

TEST(ScrubScale, ProgressToTheNearestPosition) {
  struct Case {
    double fraction;
    int position;
  };
  // With 1000 steps, 0.0005 is half a step and rounds up to 1. Out-of-range fractions clamp to the
  // ends, and NaN gives 0.
  const Case cases[] = {{0, 0},      {1, kScrubSteps},   {0.5, kScrubSteps / 2},
                        {0.0004, 0}, {0.0005, 1},        {0.9996, 1000},
                        {-0.2, 0},   {1.7, kScrubSteps}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(scrubPosition(c.fraction), c.position) << c.fraction;
}

TEST(ScrubScale, EveryPositionReadsBackToItself) {
  for (int position = 0; position <= kScrubSteps; ++position) {
    EXPECT_EQ(scrubPosition(scrubFraction(position)), position);
  }
  EXPECT_EQ(scrubFraction(0), 0);
  EXPECT_EQ(scrubFraction(kScrubSteps), 1);
}

}  // namespace
}  // namespace crestova::layout
