/*
 * Turns a distance or a progress share into a segment and a fraction along it, then interpolates
 * the point there. Lookups by progress are converted to metres and share one binary search over
 * the cumulative distances. The constructors check once that points and distances match in number,
 * and the lookups rely on that.
 */
#include "core/player/track_path.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/geo/bearing.h"
#include "core/track/track_stats.h"

namespace crestova {

double clampProgress(double progress) { return std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0); }

std::optional<double> finiteElevation(const Position& p) {
  if (p.ele && std::isfinite(*p.ele)) return p.ele;
  return std::nullopt;
}

// Copies coords into the delegated call because the second argument reads it too; a null one
// passes through to the check there.
TrackPath::TrackPath(std::shared_ptr<const std::vector<Position>> coords)
    : TrackPath(coords, coords ? std::make_shared<const std::vector<double>>(cumulativeDistances(*coords)) : nullptr) {}

TrackPath::TrackPath(std::shared_ptr<const std::vector<Position>> coords,
                     std::shared_ptr<const std::vector<double>> cum)
    : coords_(std::move(coords)), cum_(std::move(cum)) {
  if (!coords_ || coords_->empty()) throw std::invalid_argument("a track needs at least one point");
  if (!cum_ || cum_->size() != coords_->size()) throw std::invalid_argument("one distance per point");
  totalMeters_ = cum_->back() > 0 ? cum_->back() : 1.0;
}

TrackIndex TrackPath::indexForMeters(double meters) const {
  const double m = std::isnan(meters) ? 0.0 : std::clamp(meters, 0.0, totalMeters_);
  const std::vector<double>& cum = *cum_;
  std::size_t lo = 0;
  std::size_t hi = cum.size() - 1;
  // With distances 0, 10, 30 and m = 15 this ends at lo = 1, hi = 2, giving the fraction 5 / 20 =
  // 0.25.
  while (lo + 1 < hi) {
    const std::size_t mid = (lo + hi) / 2;
    if (cum[mid] <= m) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  double span = cum[hi] - cum[lo];
  // Coinciding points, or a single point where lo equals hi, would otherwise divide by zero.
  if (span == 0) span = 1;
  return {lo, (m - cum[lo]) / span};
}

TrackIndex TrackPath::indexForProgress(double progress) const {
  return indexForMeters(clampProgress(progress) * totalMeters_);
}

PointOnTrack TrackPath::pointAt(double progress) const { return pointAtIndex(indexForProgress(progress)); }

PointOnTrack TrackPath::pointAtMeters(double meters) const { return pointAtIndex(indexForMeters(meters)); }

PointOnTrack TrackPath::pointAtIndex(const TrackIndex& at) const {
  const Position& a = (*coords_)[at.i];
  // A track of one point has no next point, so it interpolates between the point and itself.
  const Position& b = (*coords_)[std::min(at.i + 1, coords_->size() - 1)];
  PointOnTrack out;
  out.pos.lon = a.lon + (b.lon - a.lon) * at.frac;
  out.pos.lat = a.lat + (b.lat - a.lat) * at.frac;
  const auto ea = finiteElevation(a);
  const auto eb = finiteElevation(b);
  out.pos.ele = (ea && eb) ? *ea + (*eb - *ea) * at.frac : 0.0;
  out.bearing = bearingDegrees({a.lon, a.lat}, {b.lon, b.lat});
  return out;
}

}  // namespace crestova
