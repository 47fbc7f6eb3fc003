/*
 * Finds the cursor's place on the profile by turning the fraction into a distance, searching the
 * pair of points around it and interpolating the elevation between them.
 */
#include "profile/profile_cursor.h"

#include <algorithm>
#include <cmath>

#include "i18n/formats.h"
#include "profile/chart_space.h"

namespace crestova::profile {

std::optional<CursorSample> sampleCursor(const ProfileSeries& s, double fraction) {
  if (!s.drawable()) return std::nullopt;
  CursorSample c;
  // std::clamp would pass NaN on, so it is mapped to the start first.
  c.fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  c.x = chartX(c.fraction);
  c.distance = c.fraction * s.totalDist;

  std::size_t lo = 0;
  std::size_t hi = s.cum.size() - 1;
  // Narrows lo and hi down to neighbours. A distance exactly on an inner point makes that point
  // lo.
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    if (s.cum[mid] <= c.distance) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double span = s.cum[hi] - s.cum[lo];
  // Two points at the same distance have a span of 0; dividing by 1 instead keeps t finite.
  const double t = std::clamp((c.distance - s.cum[lo]) / (span > 0.0 ? span : 1.0), 0.0, 1.0);
  c.elevation = s.elevs[lo] + (s.elevs[hi] - s.elevs[lo]) * t;
  c.y = s.elevationY(c.elevation);
  return c;
}

std::string cursorLabel(const ProfileSeries& s, const CursorSample& sample) {
  const std::string distance = i18n::formatKm(sample.distance);
  if (!s.hasElevation) return distance;
  return i18n::formatElevation(sample.elevation) + " \u00b7 " + distance;
}

}  // namespace crestova::profile
