/*
 * Turns progress into slider steps by rounding: 0.1237 becomes 124, which reads back as 0.124.
 */
#include "layout/scrub_scale.h"

#include <algorithm>
#include <cmath>

namespace crestova::layout {

int scrubPosition(double fraction) {
  // std::clamp would pass NaN on to lround, whose result is then unspecified.
  if (std::isnan(fraction)) return 0;
  return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * kScrubSteps));
}

double scrubFraction(int position) { return static_cast<double>(position) / kScrubSteps; }

}  // namespace crestova::layout
