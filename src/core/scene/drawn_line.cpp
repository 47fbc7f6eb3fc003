#include "scene/drawn_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geo/tile_math.h"

namespace crestova::scene {

namespace {

// Squared distance from p to the segment a-b.
double squaredSegmentDistance(const WorldPoint& p, const WorldPoint& a, double dx, double dy, double lengthSquared) {
  double px = p.x - a.x;
  double py = p.y - a.y;
  if (lengthSquared > 0) {
    const double t = std::clamp((px * dx + py * dy) / lengthSquared, 0.0, 1.0);
    px -= t * dx;
    py -= t * dy;
  }
  return px * px + py * py;
}

// Douglas-Peucker run once, recording for each interior point the largest tolerance at which it
// would still be kept: its own distance from the chord it split, capped by its ancestors'. Points
// that go at `floor` already stay at 0. Any tolerance t >= floor then keeps exactly the points above t.
std::vector<float> significance(const std::vector<WorldPoint>& w, double floor) {
  const std::size_t n = w.size();
  std::vector<float> sig(n, 0.0f);
  struct Range {
    std::size_t first, last;
    double bound;
  };
  std::vector<Range> ranges{{0, n - 1, std::numeric_limits<double>::infinity()}};
  const double floorSquared = floor * floor;
  while (!ranges.empty()) {
    const Range r = ranges.back();
    ranges.pop_back();
    if (r.last - r.first < 2) continue;
    const WorldPoint& a = w[r.first];
    const double dx = w[r.last].x - a.x;
    const double dy = w[r.last].y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double farthest = -1;
    std::size_t at = r.first;
    for (std::size_t i = r.first + 1; i < r.last; ++i) {
      const double d = squaredSegmentDistance(w[i], a, dx, dy, lengthSquared);
      if (d > farthest) {
        farthest = d;
        at = i;
      }
    }
    if (!(farthest > floorSquared)) continue;
    const double bound = std::min(std::sqrt(farthest), r.bound);
    // Never 0, which stands for dropped.
    sig[at] = std::max(static_cast<float>(bound), std::numeric_limits<float>::min());
    ranges.push_back({r.first, at, bound});
    ranges.push_back({at, r.last, bound});
  }
  return sig;
}

}  // namespace

// At zoom 0 the whole world is one tile.
WorldPoint worldPoint(const Position& p) { return {lonToTileX(p.lon, 0), latToTileY(p.lat, 0)}; }

DrawnLine thinLineForDrawing(const std::vector<Position>& points, double tolerance, std::size_t maxPoints) {
  DrawnLine line;
  const std::size_t n = points.size();
  if (n == 0) return line;
  std::vector<WorldPoint> w;
  w.reserve(n);
  for (const Position& p : points) w.push_back(worldPoint(p));

  const std::vector<float> sig = significance(w, std::max(0.0, tolerance));
  // Interior points above the tolerance; too many raise it to the least significant one kept.
  float threshold = 0.0f;
  const std::size_t interiorRoom = std::max<std::size_t>(maxPoints, 2) - 2;
  std::vector<float> candidates;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (sig[i] > 0.0f) candidates.push_back(sig[i]);
  }
  if (candidates.size() > interiorRoom) {
    auto nth = candidates.begin() + static_cast<std::ptrdiff_t>(interiorRoom);
    std::nth_element(candidates.begin(), nth, candidates.end(), std::greater<>());
    threshold = *nth;
  }
  candidates = {};

  line.kept.push_back(0);
  for (std::size_t i = 1; i + 1 < n; ++i) {
    if (sig[i] > threshold) line.kept.push_back(i);
  }
  if (n > 1) line.kept.push_back(n - 1);

  line.progress.reserve(line.kept.size());
  double length = 0;
  line.progress.push_back(0);
  for (std::size_t k = 1; k < line.kept.size(); ++k) {
    const WorldPoint& a = w[line.kept[k - 1]];
    const WorldPoint& b = w[line.kept[k]];
    length += std::hypot(b.x - a.x, b.y - a.y);
    line.progress.push_back(length);
  }
  for (double& p : line.progress) p = length > 0 ? p / length : 0;
  if (line.progress.size() > 1 && !(length > 0)) line.progress.back() = 1;
  return line;
}

double DrawnLine::progressAt(const std::vector<Position>& points, std::size_t segment, double frac) const {
  if (kept.size() < 2 || points.empty() || kept.back() >= points.size()) return 0;
  const std::size_t i = std::min(segment, points.size() - 1);
  const Position& a = points[i];
  const Position& b = points[std::min(i + 1, points.size() - 1)];
  const double t = std::isnan(frac) ? 0.0 : std::clamp(frac, 0.0, 1.0);
  const WorldPoint head = worldPoint(Position{a.lon + (b.lon - a.lon) * t, a.lat + (b.lat - a.lat) * t, {}});

  // The drawn segment that spans track segment i: from the last kept point at or before i.
  const auto after = std::upper_bound(kept.begin(), kept.end(), i);
  const std::size_t k = std::min<std::size_t>(after == kept.begin() ? 0 : (after - kept.begin()) - 1, kept.size() - 2);
  const WorldPoint from = worldPoint(points[kept[k]]);
  const WorldPoint to = worldPoint(points[kept[k + 1]]);
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const double lengthSquared = dx * dx + dy * dy;
  double along = 0;
  if (lengthSquared > 0) along = std::clamp(((head.x - from.x) * dx + (head.y - from.y) * dy) / lengthSquared, 0.0, 1.0);
  return progress[k] + (progress[k + 1] - progress[k]) * along;
}

double DrawnLine::progressAtFraction(const std::vector<Position>& points, const std::vector<double>& cum,
                                     double fraction) const {
  if (points.size() < 2 || cum.size() != points.size()) return 0;
  const double total = cum.back();
  const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
  if (!(total > 0)) return f;
  const double meters = f * total;
  const auto after = std::upper_bound(cum.begin(), cum.end(), meters);
  const std::size_t i = std::min<std::size_t>(after == cum.begin() ? 0 : (after - cum.begin()) - 1, cum.size() - 2);
  const double span = cum[i + 1] - cum[i];
  return progressAt(points, i, span > 0 ? (meters - cum[i]) / span : 0.0);
}

}  // namespace crestova::scene
