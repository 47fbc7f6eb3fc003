/*
 * Colours the track line by steepness. For a sample of the points it measures the grade over a
 * window of distance, turns it into a colour on a fixed ramp, and appends the colour at the
 * point's progress along the line, from 0 to 1. The two public builders differ only in where the
 * distances and that progress come from.
 */
#include "scene/slope_gradient.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "track/track_stats.h"

namespace crestova {
namespace {

struct RampStop {
  double grade;
  int r, g, b;
};

// Grades in percent with their colours. They must ascend strictly, since slopeColour searches
// upwards and divides by the difference between neighbours.
constexpr std::array<RampStop, 7> kRamp{{
    {0, 34, 197, 94},
    {3, 132, 204, 22},
    {6, 234, 179, 8},
    {9, 249, 115, 22},
    {12, 239, 68, 68},
    {18, 217, 70, 239},
    {25, 168, 85, 247},
}};

constexpr double kGradeWindowMeters = 100.0;
constexpr std::size_t kMaxStops = 1500;

std::string hexColour(double r, double g, double b) {
  auto channel = [](double v) {
    const double rounded = std::floor(v + 0.5);  // half up
    return static_cast<int>(std::clamp(rounded, 0.0, 255.0));
  };
  // Seven characters and the closing zero; the clamp in `channel` keeps each part to two digits.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel(r), channel(g), channel(b));
  return buf;
}

double elevationOrZero(const Position& p) {
  return p.ele && std::isfinite(*p.ele) ? *p.ele : 0.0;
}

// Widens from point i in both directions while the next point is less than 100 m away, which
// smooths out noise between close points. With a point every 30 m it takes three on each side, 180
// m in all, and a rise of 9 m over them gives 5 percent. At the ends of the track the window is
// one-sided.
double gradeAt(const std::vector<Position>& c, const std::vector<double>& d, std::size_t i) {
  const std::size_t n = c.size();
  std::size_t lo = i;
  while (lo > 0 && d[i] - d[lo - 1] < kGradeWindowMeters) --lo;
  std::size_t hi = i;
  while (hi < n - 1 && d[hi + 1] - d[i] < kGradeWindowMeters) ++hi;
  const double span = d[hi] - d[lo];
  // The span is zero when no other point at a different distance falls in the window; this avoids
  // dividing by it.
  if (span == 0) return 0;
  return (elevationOrZero(c[hi]) - elevationOrZero(c[lo])) / span * 100.0;
}

}  // namespace

std::string slopeColour(double gradePercent) {
  // Descents get the same colour as climbs of equal steepness.
  const double a = std::fabs(gradePercent);
  // Also catches NaN, which would fail every comparison below.
  if (!(a > 0)) return hexColour(kRamp[0].r, kRamp[0].g, kRamp[0].b);
  for (std::size_t k = 1; k < kRamp.size(); ++k) {
    if (a <= kRamp[k].grade) {
      const RampStop& from = kRamp[k - 1];
      const RampStop& to = kRamp[k];
      // A grade of 4.5 lies halfway between the stops at 3 and 6, so t is 0.5 and the colour is
      // #b7c00f.
      const double t = (a - from.grade) / (to.grade - from.grade);
      return hexColour(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                       from.b + (to.b - from.b) * t);
    }
  }
  const RampStop& last = kRamp.back();
  return hexColour(last.r, last.g, last.b);
}

namespace {

// Stops along the line at `positionOf(j)` for point j, from the grades of the whole track.
template <typename PositionOf>
std::optional<nlohmann::json> gradientOver(const std::vector<Position>& c, const std::vector<double>& d,
                                          PositionOf positionOf) {
  const std::size_t n = c.size();
  if (n < 2 || d.size() != n || !(d[n - 1] > 0)) return std::nullopt;
  // Integer division: 4500 points give a stride of 3 and about 1500 stops, while under 3000 points
  // the stride is 1.
  const std::size_t stride = std::max<std::size_t>(1, n / kMaxStops);
  nlohmann::json expr = nlohmann::json::array({"interpolate", nlohmann::json::array({"linear"}),
                                               nlohmann::json::array({"line-progress"})});
  // Below zero so that the first stop, at 0, is accepted.
  double lastPosition = -1;
  auto append = [&](double position, const std::string& colour) {
    if (!(position > lastPosition)) return;  // stops must strictly increase
    expr.push_back(position);
    expr.push_back(colour);
    lastPosition = position;
  };

  append(0.0, slopeColour(gradeAt(c, d, 0)));
  for (std::size_t j = stride; j < n - 1; j += stride) append(positionOf(j), slopeColour(gradeAt(c, d, j)));
  // Closes the line at 1 with the last point's colour, unless a sampled point already got there.
  if (lastPosition < 1.0) append(1.0, slopeColour(gradeAt(c, d, n - 1)));
  return expr;
}

}  // namespace

std::optional<nlohmann::json> buildSlopeGradient(const Track& track) {
  const auto& c = track.coordinates;
  if (c.size() < 2) return std::nullopt;
  const std::vector<double> d = cumulativeDistances(c);
  const double total = d.back();
  // A total of zero is not divided by here, because gradientOver returns before it calls this.
  return gradientOver(c, d, [&](std::size_t j) { return d[j] / total; });
}

// `cum` needs one entry per track point, otherwise there is no gradient. The grades use these
// distances, while the stop positions are asked of `line`.
std::optional<nlohmann::json> buildSlopeGradient(const Track& track, const std::vector<double>& cum,
                                                 const scene::DrawnLine& line) {
  const auto& c = track.coordinates;
  return gradientOver(c, cum, [&](std::size_t j) { return line.progressAt(c, j, 0.0); });
}

}  // namespace crestova
