#pragma once
// The dashed elevation grid of the profile: round values across the track's elevation range.

#include <string>
#include <vector>

#include "profile/profile_series.h"

namespace crestova::profile {

// Ranges below this get no grid.
inline constexpr double kMinGridRange = 50.0;
// However wide the range, no more lines than this: a wider range takes a multiple of the step.
inline constexpr int kMaxGridLines = 48;

struct GridLine {
  double value = 0.0;  // metres
  double y = 0.0;      // chart units
  std::string label;   // "1500 m"
};

// The first of 25, 50, 100, 200, 250, 500, 1000, 2000, 2500 that is at least range / 3; else 2500.
int niceGridStep(double range);

// Lines at the multiples of the step within the range, none in the bottom band below y = 82; at most
// kMaxGridLines.
std::vector<GridLine> gridLines(const ProfileSeries& series);

}  // namespace crestova::profile
