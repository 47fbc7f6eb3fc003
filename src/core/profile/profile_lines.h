#pragma once
// The elevation and heart-rate lines of the profile, thinned to at most 400 points. Each point stands
// for a stretch of distance and shows its highest value, so narrow summits survive the thinning.

#include <vector>

#include "profile/chart_space.h"
#include "profile/profile_series.h"

namespace crestova::profile {

struct ElevationLine {
  std::vector<ChartPoint> points;  // one per stretch, the last at x = 996; empty: nothing to draw

  // The line: from x = 4 at the first point's height through every point.
  std::vector<ChartPoint> outline() const;
  // The area under the line, closed along the bottom edge (y = 100).
  std::vector<ChartPoint> fill() const;
};

ElevationLine elevationLine(const ProfileSeries& series);

// The heart-rate line on its own scale (lowest rate at the bottom, highest at y = 6); stretches
// without a heart rate are bridged. Empty without heart rates or when they span less than 1 bpm.
std::vector<ChartPoint> heartRateLine(const ProfileSeries& series);

}  // namespace crestova::profile
