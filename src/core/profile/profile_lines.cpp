/*
 * Thins a series to chart lines by walking its points once and keeping a running maximum for the
 * current bucket of distance. Both lines share the bucket walk but treat the maximum differently
 * after a bucket closes: elevation carries the closing point over, heart rate starts empty. The
 * outline and the fill are built from the finished elevation points.
 */
#include "profile/profile_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace crestova::profile {
namespace {

// Below every real value, so the first std::max replaces it; it also marks a bucket without a
// reading.
constexpr double kNone = -std::numeric_limits<double>::infinity();

// Bucket k closes once the walk reaches its end distance; the last bucket is closed by the caller.
struct Buckets {
  Buckets(std::size_t n, double totalDist)
      : count(static_cast<int>(std::min<std::size_t>(n, kBucketLimit))), total(totalDist) {}
  // Multiplies out from k each time, so rounding errors do not add up. With 4 buckets over 800 m
  // the ends are 200, 400, 600 and 800.
  double end() const { return static_cast<double>(k + 1) / count * total; }
  // The last bucket stays open whatever the distance, so k never runs past count - 1.
  bool closes(double distance) const { return distance >= end() && k < count - 1; }
  double x() const { return chartX(static_cast<double>(k + 1) / count); }

  int count;
  double total;
  int k = 0;
};

}  // namespace

std::vector<ChartPoint> ElevationLine::outline() const {
  std::vector<ChartPoint> line;
  if (points.empty()) return line;
  line.reserve(points.size() + 1);
  line.push_back({kSideMargin, points.front().y});
  line.insert(line.end(), points.begin(), points.end());
  return line;
}

std::vector<ChartPoint> ElevationLine::fill() const {
  // Follows the outline from x = 4, so the area never leaves a wedge under the line's first stretch.
  std::vector<ChartPoint> area;
  if (points.empty()) return area;
  area.reserve(points.size() + 3);
  area.push_back({kSideMargin, kChartHeight});
  const auto line = outline();
  area.insert(area.end(), line.begin(), line.end());
  area.push_back({points.back().x, kChartHeight});
  return area;
}

ElevationLine elevationLine(const ProfileSeries& s) {
  ElevationLine line;
  if (!s.drawable()) return line;
  const std::size_t n = s.cum.size();
  Buckets buckets(n, s.totalDist);
  line.points.reserve(buckets.count);
  double m = kNone;
  for (std::size_t i = 0; i < n; ++i) {
    m = std::max(m, s.elevs[i]);
    // A loop, not an if, because one long gap can close several buckets: with ends at 200 and 400,
    // a step from 0 to 500 m closes both, the second with the height of the point at 500.
    while (buckets.closes(s.cum[i])) {
      line.points.push_back({buckets.x(), s.elevationY(m)});
      ++buckets.k;
      m = s.elevs[i];  // the point that closes a stretch also opens the next
    }
  }
  // The walk leaves the last bucket open, so its maximum is added here at the right end.
  if (line.points.empty() || line.points.back().x < chartX(1.0)) {
    line.points.push_back({chartX(1.0), s.elevationY(m)});
  }
  return line;
}

std::vector<ChartPoint> heartRateLine(const ProfileSeries& s) {
  std::vector<ChartPoint> line;
  if (!s.hasHeartRate || !s.drawable()) return line;
  const auto valid = [](const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0.0; };
  double lo = std::numeric_limits<double>::infinity();
  double hi = kNone;
  for (const auto& v : s.heartRates) {
    if (!valid(v)) continue;
    lo = std::min(lo, *v);
    hi = std::max(hi, *v);
  }
  const double spread = hi - lo;
  // Without any valid rate, hi - lo is minus infinity and the test fails too. It also keeps the
  // division by `spread` below away from zero.
  if (!(spread >= 1.0)) return line;

  const std::size_t n = s.cum.size();
  Buckets buckets(n, s.totalDist);
  double r = kNone;
  for (std::size_t i = 0; i < n; ++i) {
    if (i < s.heartRates.size() && valid(s.heartRates[i])) r = std::max(r, *s.heartRates[i]);
    while (buckets.closes(s.cum[i])) {
      // A bucket without a rate adds no point, so the line runs straight from its neighbour before
      // to the one after. With rates from 100 to 160, a rate of 130 has depth 0.5 and lands at y =
      // 53.
      if (std::isfinite(r)) line.push_back({buckets.x(), chartY((hi - r) / spread)});
      ++buckets.k;
      r = kNone;
    }
  }
  return line;
}

}  // namespace crestova::profile
