/*
 * Checks the horizontal grid of the elevation chart: which step a range gets, which lines are
 * drawn, and where they sit. The line tests build a small series with a chosen lowest and highest
 * elevation and pass it to gridLines. Tests that compare labels set the language first, because
 * the label text depends on it.
 */
#include "profile/elevation_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/profile/profile_tracks.h"
#include "i18n/translate.h"

namespace crestova::profile {
namespace {

// A range of 301 needs at least 100.3 and so gets 200. Beyond 7500 the widest step, 2500, stays in
// use although it is less than a third.
TEST(NiceGridStepTest, FirstStepOfAtLeastAThirdOfTheRange) {
  const struct {
    double range;
    int step;
  } cases[] = {{0, 25},      {50, 25},     {75, 25},     {75.1, 50},   {150, 50},  {300, 100},
               {301, 200},   {600, 200},   {700, 250},   {750, 250},   {751, 500}, {1500, 500},
               {2999, 1000}, {6000, 2000}, {7500, 2500}, {9000, 2500}, {1e6, 2500}};
  for (const auto& c : cases) EXPECT_EQ(niceGridStep(c.range), c.step) << c.range;
}

// Three points, low, high, low, so the series spans exactly the two given elevations.
ProfileSeries rangeSeries(double low, double high) {
  return buildProfileSeries(
      crestova::testing::straightTrack(3, 1000, [=](int i) { return i == 1 ? high : low; }));
}

TEST(GridLinesTest, NoGridBelowFiftyMetres) {
  EXPECT_TRUE(gridLines(rangeSeries(1000, 1049)).empty());
  const auto lines = gridLines(rangeSeries(1000, 1050));
  // Step 25: 1000 sits at the bottom (y = 100, below the lowest grid line), 1025 and 1050 are drawn.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].value, 1025);
  // The top of the range is drawn at y = 6 and the bottom at 100: 6 + 25 / 50 * 94 = 53.
  EXPECT_DOUBLE_EQ(lines[0].y, 53.0);
  EXPECT_EQ(lines[1].value, 1050);
  EXPECT_DOUBLE_EQ(lines[1].y, 6.0);
}

TEST(GridLinesTest, LinesOnRoundValuesAboveTheBottomBand) {
  i18n::setCurrentLanguage("en");
  const auto lines = gridLines(rangeSeries(1000, 2260));  // step 500
  ASSERT_EQ(lines.size(), 2u);                            // 1000 lies at the bottom: left out
  EXPECT_EQ(lines[0].value, 1500);
  EXPECT_NEAR(lines[0].y, 6 + (2260.0 - 1500) / 1260 * 94, 1e-9);
  EXPECT_EQ(lines[0].label, "1500 m");
  EXPECT_EQ(lines[1].value, 2000);
  EXPECT_EQ(lines[1].label, "2000 m");
  // A line inside the bottom band is left out: 1200 would sit at y = 93.4.
  const auto band = gridLines(rangeSeries(1170, 1600));  // step 200
  ASSERT_EQ(band.size(), 2u);
  EXPECT_EQ(band[0].value, 1400);
  EXPECT_EQ(band[1].value, 1600);
  // Below sea level too.
  const auto low = gridLines(rangeSeries(-420, -300));
  ASSERT_FALSE(low.empty());
  EXPECT_EQ(low.back().label, "-300 m");
}

// The difference of the largest doubles overflows to infinity, and near 1e308 adding 2500 changes
// nothing, so plain stepping would never rise.
TEST(GridLinesTest, AnyRangeGivesAFewRisingFiniteLines) {
  i18n::setCurrentLanguage("en");
  const struct {
    const char* name;
    double low, high;
  } cases[] = {{"a long climb", 0, 1e9},
               {"beyond any mountain", 0, 1e12},
               {"the largest doubles", -1e308, 1e308},
               {"from the lowest double to zero", -1e308, 0},
               {"near the top of the doubles", 1e308, 1.7e308}};
  for (const auto& c : cases) {
    const auto lines = gridLines(rangeSeries(c.low, c.high));
    EXPECT_LE(lines.size(), static_cast<std::size_t>(kMaxGridLines)) << c.name;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      EXPECT_TRUE(std::isfinite(lines[k].value) && std::isfinite(lines[k].y)) << c.name;
      if (k > 0) {
        EXPECT_GT(lines[k].value, lines[k - 1].value) << c.name;
      }
    }
  }
  // A wide range still has its grid, on a multiple of the widest step.
  const auto wide = gridLines(rangeSeries(0, 1e9));
  // Guards front() below; the checks in the loop would also pass with no lines at all.
  ASSERT_FALSE(wide.empty());
  EXPECT_EQ(std::fmod(wide.front().value, 2500.0), 0.0);
}

}  // namespace
}  // namespace crestova::profile
