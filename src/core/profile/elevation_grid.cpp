/*
 * Picks round elevations for the profile's grid and turns them into labelled lines. The step comes
 * from the elevation range, is widened when too many lines would result, and each multiple is then
 * mapped to chart height.
 */
#include "profile/elevation_grid.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "i18n/formats.h"
#include "i18n/translate.h"
#include "profile/chart_space.h"

namespace crestova::profile {

int niceGridStep(double range) {
  static constexpr std::array<int, 9> kSteps{25, 50, 100, 200, 250, 500, 1000, 2000, 2500};
  for (int step : kSteps) {
    // A range of 400 needs at least 133.3, so the step is 200.
    if (step >= range / 3.0) return step;
  }
  return kSteps.back();
}

std::vector<GridLine> gridLines(const ProfileSeries& s) {
  std::vector<GridLine> lines;
  const double range = s.maxE - s.minE;
  // Written as a negated comparison so that a NaN range also returns no lines.
  if (!s.hasElevation || !(range >= kMinGridRange) || !std::isfinite(range)) return lines;
  double step = niceGridStep(range);
  // Counted, not stepped until past the top: near huge values adding the step changes nothing, and a
  // range of thousands of kilometres would give millions of lines.
  const auto countFrom = [&s](double first, double step) { return std::floor((s.maxE - first) / step) + 1; };
  double start = std::ceil(s.minE / step) * step;
  double count = countFrom(start, step);
  if (count > kMaxGridLines) {
    // From 0 to 300000 m, step 2500 gives 121 lines; the factor ceil(121 / 48) = 3 makes it 7500
    // and 41 lines.
    step *= std::ceil(count / kMaxGridLines);
    start = std::ceil(s.minE / step) * step;
    count = std::min<double>(countFrom(start, step), kMaxGridLines);
  }
  if (!(count >= 0)) return lines;
  const std::string unit = i18n::translate("distance.meters");
  for (int k = 0; k < static_cast<int>(count); ++k) {
    const double v = start + k * step;
    const double y = s.elevationY(v);
    if (y > kLowestGridY || y < kHighestGridY) continue;
    lines.push_back({v, y, i18n::plainNumber(v) + " " + unit});
  }
  return lines;
}

}  // namespace crestova::profile
