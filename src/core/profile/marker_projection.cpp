/*
 * Places markers on the profile in three stages. Each marker is matched with a point on the
 * track's segments, those too far away are dropped and missing elevations filled in, and the rest
 * are sorted by distance and thinned by their spacing on the chart. Sorting has to come before
 * thinning, since the thinning looks back at one kept marker only.
 */
#include "profile/marker_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "profile/chart_space.h"

namespace crestova::profile {
namespace {

constexpr double kMetresPerDegree = 111000.0;

}  // namespace

std::optional<TrackProjection> nearestTrackPoint(const LngLat& position, const ProfileSeries& s) {
  const auto& c = s.coords;
  if (c.size() < 2 || s.cum.size() != c.size()) return std::nullopt;
  const double meanLat = (c.front().lat + c.back().lat) / 2.0;
  // Degrees of longitude shrink with latitude: at 60 degrees one counts as 55500 m, against 111000
  // m for a degree of latitude.
  const double kx = kMetresPerDegree * std::cos(meanLat * std::numbers::pi / 180.0);
  const double ky = kMetresPerDegree;

  double best = std::numeric_limits<double>::infinity();
  std::size_t bestSegment = 0;
  double bestT = 0.0;
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    const double ax = c[i].lon;
    const double ay = c[i].lat;
    const double dx = c[i + 1].lon - ax;
    const double dy = c[i + 1].lat - ay;
    const double lengthSq = dx * dx + dy * dy;
    // Two equal neighbouring points make a segment of length 0; t = 0 then uses its start and
    // avoids dividing by zero.
    double t = lengthSq > 0.0 ? ((position.lon - ax) * dx + (position.lat - ay) * dy) / lengthSq : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = (ax + t * dx - position.lon) * kx;
    const double ey = (ay + t * dy - position.lat) * ky;
    const double d = ex * ex + ey * ey;  // squared: the root is taken once, for the winner
    // Strictly less, so on equal distances the earlier segment stays.
    if (d < best) {
      best = d;
      bestSegment = i;
      bestT = t;
    }
  }
  TrackProjection p;
  p.offTrackMeters = std::sqrt(best);
  // The same t serves distance and elevation: t = 0.25 between 1000 m and 1200 m gives 1050 m.
  p.cumDist = s.cum[bestSegment] + bestT * (s.cum[bestSegment + 1] - s.cum[bestSegment]);
  // Gap-filled elevations, as the line shows them: a point without its own elevation is not 0 m.
  p.elevation = s.elevs[bestSegment] + bestT * (s.elevs[bestSegment + 1] - s.elevs[bestSegment]);
  return p;
}

std::vector<ProjectedMarker> projectOntoTrack(const std::vector<ProfileMarker>& markers,
                                              const ProfileSeries& s) {
  std::vector<ProjectedMarker> projected;
  for (const ProfileMarker& marker : markers) {
    const auto p = nearestTrackPoint(marker.position, s);
    // The negated test also drops a distance that is NaN, which a plain > would let through.
    if (!p || !(p->offTrackMeters <= kMarkerReachMeters)) continue;
    ProjectedMarker m{marker, p->cumDist};
    if (!m.marker.elevation || !std::isfinite(*m.marker.elevation)) m.marker.elevation = p->elevation;
    projected.push_back(std::move(m));
  }
  return projected;
}

std::vector<PlacedMarker> placeMarkers(const std::vector<ProfileMarker>& markers, const ProfileSeries& s) {
  std::vector<PlacedMarker> placed;
  if (markers.empty() || !s.drawable() || !(s.totalDist > 0.0)) return placed;
  auto projected = projectOntoTrack(markers, s);
  // Stable, so markers at the same distance keep their given order and the first of them wins the
  // thinning below.
  std::stable_sort(projected.begin(), projected.end(),
                   [](const ProjectedMarker& a, const ProjectedMarker& b) { return a.cumDist < b.cumDist; });
  double lastX = -std::numeric_limits<double>::infinity();
  for (auto& m : projected) {
    const double x = chartX(m.cumDist / s.totalDist);
    // Measured from the last kept marker, not the last one seen: of x = 100, 130 and 139, the 130
    // is dropped and 139 is kept. The infinite start value lets the first marker through.
    if (x < lastX + kMarkerSpacing) continue;
    lastX = x;
    // The elevation can be read without a check because projectOntoTrack has filled it in.
    const double y = s.elevationY(*m.marker.elevation);
    placed.push_back({std::move(m.marker), m.cumDist, {x, y}});
  }
  return placed;
}

}  // namespace crestova::profile
