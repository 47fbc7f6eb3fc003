/*
 * Derives the chart's distances, elevations and heart rates from a track. The reference overload
 * copies the points and heart rates into a track of its own and hands it to the shared overload,
 * which does the work; elevationY then reads the range found there.
 */
#include "profile/profile_series.h"

#include <algorithm>
#include <cmath>

#include "geo/haversine.h"
#include "track/track_stats.h"
#include "profile/chart_space.h"

namespace crestova::profile {

double ProfileSeries::elevationY(double elevation) const {
  if (!hasElevation) return kFlatY;
  // 1500 in a range of 1000 to 2000 passes 0.5 to chartY; the highest point passes 0.
  return chartY((maxE - elevation) / std::max(1.0, maxE - minE));
}

ProfileSeries buildProfileSeries(const Track& track) {
  auto own = std::make_shared<Track>();
  own->coordinates = track.coordinates;
  own->heartRates = track.heartRates;
  return buildProfileSeries(std::move(own));
}

ProfileSeries buildProfileSeries(std::shared_ptr<const Track> track, std::shared_ptr<const std::vector<double>> cum) {
  ProfileSeries s;
  if (!track) track = std::make_shared<const Track>();
  const std::vector<Position>& coords = track->coordinates;
  const std::size_t n = coords.size();
  if (n < 2) {
    s.coords = std::vector<Position>(coords);
    s.cum = std::vector<double>{0.0};
    s.elevs = {0.0};
    return s;
  }
  // Owns the whole track but points at its coordinates, so they live as long as this series
  // without a copy.
  s.coords = std::shared_ptr<const std::vector<Position>>(track, &coords);

  const auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v); };
  double previous = finite(coords[0].ele) ? *coords[0].ele : 0.0;
  s.minE = s.maxE = previous;
  bool known = false;
  s.elevs.reserve(n);
  for (const Position& p : coords) {
    if (finite(p.ele)) {
      previous = *p.ele;
      known = true;
      s.minE = std::min(s.minE, previous);
      s.maxE = std::max(s.maxE, previous);
    }
    s.elevs.push_back(previous);
  }

  // Distances of another length would not line up with the points, so they are computed afresh.
  if (!cum || cum->size() != n) cum = std::make_shared<const std::vector<double>>(cumulativeDistances(coords));
  s.cum = std::move(cum);
  s.totalDist = s.cum.back() > 0.0 ? s.cum.back() : 1.0;
  // A range of exactly 1 m, such as 1000 to 1001, still counts as flat.
  s.hasElevation = known && s.maxE - s.minE > 1.0;

  if (track->heartRates) s.heartRates = std::shared_ptr<const SensorSeries>(track, &*track->heartRates);
  s.hasHeartRate = std::any_of(s.heartRates.begin(), s.heartRates.end(),
                               [&](const std::optional<double>& v) { return finite(v) && *v > 0.0; });
  return s;
}

}  // namespace crestova::profile
