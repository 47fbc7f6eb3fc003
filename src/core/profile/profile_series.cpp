#include "profile/profile_series.h"

#include <algorithm>
#include <cmath>

#include "geo/haversine.h"
#include "profile/chart_space.h"

namespace crestova::profile {

double ProfileSeries::elevationY(double elevation) const {
  if (!hasElevation) return kFlatY;
  return chartY((maxE - elevation) / std::max(1.0, maxE - minE));
}

ProfileSeries buildProfileSeries(const Track& track) {
  ProfileSeries s;
  s.coords = track.coordinates;
  const std::size_t n = s.coords.size();
  if (n < 2) {
    s.cum = {0.0};
    s.elevs = {0.0};
    return s;
  }

  const auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
  double previous = finite(s.coords[0].ele) ? *s.coords[0].ele : 0.0;
  s.minE = s.maxE = previous;
  bool known = false;
  s.elevs.reserve(n);
  for (const Position& p : s.coords) {
    if (finite(p.ele)) {
      previous = *p.ele;
      known = true;
      s.minE = std::min(s.minE, previous);
      s.maxE = std::max(s.maxE, previous);
    }
    s.elevs.push_back(previous);
  }

  s.cum.reserve(n);
  s.cum.push_back(0.0);
  for (std::size_t i = 1; i < n; ++i)
    s.cum.push_back(s.cum.back() + haversineMeters(s.coords[i - 1], s.coords[i]));
  s.totalDist = s.cum.back() > 0.0 ? s.cum.back() : 1.0;
  s.hasElevation = known && s.maxE - s.minE > 1.0;

  if (track.heartRates) s.heartRates = *track.heartRates;
  s.hasHeartRate = std::any_of(s.heartRates.begin(), s.heartRates.end(),
                               [&](const std::optional<double>& v) { return finite(v) && *v > 0.0; });
  return s;
}

}  // namespace crestova::profile
