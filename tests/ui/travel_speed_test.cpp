/*
 * Checks the two conversions between slider positions and travel speeds. Parameterised cases run a
 * position through sliderToSpeed, which follows a logarithmic scale and rounds the result, and a
 * speed through speedToSlider, which yields a whole position. The cases include input beyond both
 * ends, which is clamped. A final sweep over the whole slider checks range and order, which single
 * cases cannot prove.
 */
#include "ui/travel_speed.h"

#include <gtest/gtest.h>

#include <ostream>

namespace crestova::ui {
namespace {

struct PositionCase {
  double position;
  double speed;
};

// GoogleTest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// its type. Without it a failing case would be shown as raw bytes.
void PrintTo(const PositionCase& c, std::ostream* out) {
  *out << "position " << c.position << " -> " << c.speed;
}

class SliderToSpeed : public ::testing::TestWithParam<PositionCase> {};

TEST_P(SliderToSpeed, RoundsByMagnitude) {
  EXPECT_DOUBLE_EQ(sliderToSpeed(GetParam().position), GetParam().speed);
}

// The raw value is 10 * 10^(position/250), and the rounding step grows with it. Position 249 gives
// about 99.1 and becomes 99, 300 gives about 158 and becomes 160, 600 gives about 2512 and becomes
// 2500.
INSTANTIATE_TEST_SUITE_P(Positions, SliderToSpeed,
                         ::testing::Values(PositionCase{0, 10}, PositionCase{100, 25}, PositionCase{249, 99},
                                           PositionCase{250, 100}, PositionCase{300, 160},
                                           PositionCase{425, 500}, PositionCase{500, 1000},
                                           PositionCase{575, 2000}, PositionCase{600, 2500},
                                           PositionCase{750, 10000}, PositionCase{999, 99000},
                                           PositionCase{1000, 100000},
                                           // Outside the slider: clamped to its ends.
                                           PositionCase{-20, 10}, PositionCase{1500, 100000}));

struct SpeedCase {
  double speed;
  int position;
};

void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.speed << " km/h -> " << c.position; }

class SpeedToSlider : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedToSlider, LogarithmicWholePosition) {
  EXPECT_EQ(speedToSlider(GetParam().speed), GetParam().position);
}

// 25 km/h works out at about 99.5 but just below the half, 99.485, so it becomes 99 even though
// position 100 also reads as 25. The two functions are therefore not exact inverses.
INSTANTIATE_TEST_SUITE_P(Speeds, SpeedToSlider,
                         ::testing::Values(SpeedCase{500, 425}, SpeedCase{2000, 575}, SpeedCase{25, 99},
                                           SpeedCase{10, 0}, SpeedCase{100000, 1000}, SpeedCase{5, 0},
                                           SpeedCase{200000, 1000}, SpeedCase{1000, 500}));

// Equal neighbours are allowed, because rounding merges them: positions 0 and 1 both give 10.
// Starting from 0, below the smallest speed, lets the first comparison pass.
TEST(TravelSpeed, EveryPositionGivesASpeedInRangeThatNeverDecreases) {
  double previous = 0;
  for (int position = 0; position <= kSpeedSliderMax; ++position) {
    const double speed = sliderToSpeed(position);
    ASSERT_GE(speed, kMinSpeedKmh);
    ASSERT_LE(speed, kMaxSpeedKmh);
    ASSERT_GE(speed, previous) << "at position " << position;
    previous = speed;
  }
}

}  // namespace
}  // namespace crestova::ui
