/*
 * Picks a round step for the elevation range and walks its multiples from the lowest to the
 * highest elevation, giving each line a chart height and a label.
 */
#include "profile/elevation_grid.h"

#include <array>
#include <cmath>

#include "i18n/formats.h"
#include "i18n/translate.h"
#include "profile/chart_space.h"

namespace crestova::profile {

// A range of 400 m asks for at least 133.3, so the step is 200.
int niceGridStep(double range) {
  static constexpr std::array<int, 9> kSteps{25, 50, 100, 200, 250, 500, 1000, 2000, 2500};
  for (int step : kSteps) {
    if (step >= range / 3.0) return step;
  }
  return kSteps.back();
}

std::vector<GridLine> gridLines(const ProfileSeries& s) {
  std::vector<GridLine> lines;
  const double range = s.maxE - s.minE;
  if (!s.hasElevation || range < kMinGridRange) return lines;
  const double step = niceGridStep(range);
  const std::string unit = i18n::translate("distance.meters");
  // Starts at the first multiple not below the minimum: 620 m with a step of 200 starts at 800.
  for (double v = std::ceil(s.minE / step) * step; v <= s.maxE; v += step) {
    const double y = s.elevationY(v);
    if (y > kLowestGridY || y < kHighestGridY) continue;
    lines.push_back({v, y, i18n::plainNumber(v) + " " + unit});
  }
  return lines;
}

}  // namespace crestova::profile
