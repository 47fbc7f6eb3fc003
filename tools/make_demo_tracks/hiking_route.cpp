/*
 * Turns a list of stops into a timed walking track in separate steps, each working on the result
 * of the one before. A planner searches a height grid for the cheapest path between two stops and
 * remembers where it went, so the order of its legs shapes the later ones. The path is then
 * smoothed, resampled and given heights, and only after that can walking times be worked out,
 * since pace depends on slope. Length and climb are summed from the finished samples.
 */
#include "hiking_route.h"

#include <algorithm>
#include <cmath>

#include "fixture_server/world/least_cost_path.h"
#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {
constexpr double kPi = 3.14159265358979323846;
double radians(double d) { return d * kPi / 180.0; }
}  // namespace

double haversineMetres(double lon1, double lat1, double lon2, double lat2) {
  const double dLat = radians(lat2 - lat1);
  const double dLon = radians(lon2 - lon1);
  const double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(radians(lat1)) *
                                                                 std::cos(radians(lat2)) *
                                                                 std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push the root just above 1 for opposite points, where asin would give NaN.
  return 2.0 * 6371008.8 * std::asin(std::min(1.0, std::sqrt(a)));
}

namespace {
HeightGrid gridAround(const std::vector<LonLatPoint>& stops, double marginKm, double cellMetres) {
  // The inverted extremes let the first stop set all four sides, so at least one stop is needed.
  double west = 180.0, east = -180.0, south = 90.0, north = -90.0;
  for (const LonLatPoint& p : stops) {
    west = std::min(west, p.lon);
    east = std::max(east, p.lon);
    south = std::min(south, p.lat);
    north = std::max(north, p.lat);
  }
  const double dLat = marginKm / 111.2;
  // A degree of longitude shrinks with latitude: at 46 degrees it is about 77.3 km, so 2.5 km
  // becomes 0.032 degrees, against 0.022 in latitude.
  const double dLon = marginKm / (111.32 * std::cos(radians((south + north) / 2)));
  return HeightGrid::covering(west - dLon, south - dLat, east + dLon, north + dLat, cellMetres);
}
}  // namespace

// The cost factors are sized from the grid, so grid_ has to stay declared before used_.
TrailPlanner::TrailPlanner(const std::vector<LonLatPoint>& stops, double marginKm, double cellMetres)
    : grid_(gridAround(stops, marginKm, cellMetres)),
      used_(static_cast<std::size_t>(grid_.columns()) * static_cast<std::size_t>(grid_.rows()), 1.0f) {}

std::vector<LonLatPoint> TrailPlanner::leg(LonLatPoint a, LonLatPoint b) {
  auto cell = [&](LonLatPoint p) {
    const GridPoint g = grid_.toGrid(p.lon, p.lat);
    return GridCell{std::clamp(static_cast<int>(std::lround(g.x)), 0, grid_.columns() - 1),
                    std::clamp(static_cast<int>(std::lround(g.y)), 0, grid_.rows() - 1)};
  };
  const StepCost trail = trailCost();
  const auto path = leastCostPath(grid_, cell(a), cell(b), [&](double distance, double rise, GridCell to) {
    // The factor belongs to the cell stepped onto. Used ground costs three times as much but is
    // never closed, so a leg can still leave a stop that the previous one reached.
    return trail(distance, rise, to) * used_[grid_.index(to.column, to.row)];
  });
  if (path.empty()) return {};
  // Mark a corridor around this leg for the legs that follow.
  for (const GridCell& c : path) {
    // Three cells either way is 60 m at 20 m cells. The factor is set, not multiplied, so
    // overlapping squares stay at 3.
    for (int dr = -3; dr <= 3; ++dr) {
      for (int dc = -3; dc <= 3; ++dc) {
        const int col = c.column + dc;
        const int row = c.row + dr;
        if (col >= 0 && row >= 0 && col < grid_.columns() && row < grid_.rows())
          used_[grid_.index(col, row)] = 3.0f;
      }
    }
  }
  std::vector<LonLatPoint> out;
  out.push_back(a);
  // The first and last cells give way to the exact stops; a path of one cell yields just a and b.
  for (std::size_t i = 1; i + 1 < path.size(); ++i)
    out.push_back({grid_.lon(path[i].column), grid_.lat(path[i].row)});
  out.push_back(b);
  return out;
}

std::vector<TrackPoint> sampleTrail(const std::vector<LonLatPoint>& trailIn) {
  // Chaikin corner cutting, twice: grid steps become gentle bends.
  std::vector<LonLatPoint> trail = trailIn;
  // Each pass keeps both ends and puts two points on every segment, so 3 points become 6, then 12.
  for (int round = 0; round < 2 && trail.size() > 2; ++round) {
    std::vector<LonLatPoint> out{trail.front()};
    for (std::size_t i = 0; i + 1 < trail.size(); ++i) {
      const LonLatPoint& a = trail[i];
      const LonLatPoint& b = trail[i + 1];
      out.push_back({0.75 * a.lon + 0.25 * b.lon, 0.75 * a.lat + 0.25 * b.lat});
      out.push_back({0.25 * a.lon + 0.75 * b.lon, 0.25 * a.lat + 0.75 * b.lat});
    }
    out.push_back(trail.back());
    trail = std::move(out);
  }
  std::vector<TrackPoint> points;
  if (trail.empty()) return points;
  points.push_back({trail[0].lon, trail[0].lat, 0.0, 0.0});
  // A GPS logs at uneven spacing; a fixed cycle of spacings keeps the output reproducible.
  static constexpr double kSpacing[] = {14.0, 19.0, 11.0, 23.0, 16.0, 12.0,
                                        21.0, 17.0, 10.0, 24.0, 15.0, 18.0};
  std::size_t spacingIndex = 0;
  double remaining = kSpacing[0];  // metres to the next sample
  for (std::size_t i = 0; i + 1 < trail.size(); ++i) {
    const LonLatPoint& a = trail[i];
    const LonLatPoint& b = trail[i + 1];
    const double d = haversineMetres(a.lon, a.lat, b.lon, b.lat);
    double at = 0.0;
    // The unused distance carries over corners. On a first segment of 40 m, samples fall at 14 and
    // 33 m; the next needs 11 m, 7 are left, so it lies 4 m into the following segment. A
    // zero-length segment never gets to the division.
    while (at + remaining <= d) {
      at += remaining;
      const double t = at / d;
      points.push_back({a.lon + t * (b.lon - a.lon), a.lat + t * (b.lat - a.lat), 0.0, 0.0});
      spacingIndex = (spacingIndex + 1) % std::size(kSpacing);
      remaining = kSpacing[spacingIndex];
    }
    remaining -= d - at;
  }
  const LonLatPoint& end = trail.back();
  if (haversineMetres(points.back().lon, points.back().lat, end.lon, end.lat) > 3.0) {
    points.push_back({end.lon, end.lat, 0.0, 0.0});
  }
  for (TrackPoint& p : points) {
    // Heights belong to the positions as written (six decimals).
    p.lon = std::round(p.lon * 1e6) / 1e6;
    p.lat = std::round(p.lat * 1e6) / 1e6;
    p.ele = heightAt(p.lon, p.lat);
  }
  return points;
}

// Both ends are included and the time at from is overwritten, so a stretch starting where the last
// one ended replaces arrival with departure. Heights must already be set.
void timeWalk(std::vector<TrackPoint>& points, std::size_t from, std::size_t to, double startSeconds) {
  points[from].seconds = startSeconds;
  for (std::size_t i = from + 1; i <= to && i < points.size(); ++i) {
    // Slope over about 60 m either side, so the pace follows the hill rather than every bump.
    const std::size_t lo = i >= 4 ? i - 4 : 0;
    const std::size_t hi = std::min(points.size() - 1, i + 3);
    double run = 0.0;
    for (std::size_t k = lo; k < hi; ++k) {
      run += haversineMetres(points[k].lon, points[k].lat, points[k + 1].lon, points[k + 1].lat);
    }
    const double slope = run > 0.0 ? (points[hi].ele - points[lo].ele) / run : 0.0;
    // Fastest at a 5% descent, 4.8 km/h; level ground gives about 4.0 and a 20% climb 2.0. The
    // floor of 0.8 keeps very steep ground from taking hours.
    const double kmh = std::max(0.8, 0.8 * 6.0 * std::exp(-3.5 * std::abs(slope + 0.05)));
    const double d = haversineMetres(points[i - 1].lon, points[i - 1].lat, points[i].lon, points[i].lat);
    points[i].seconds = points[i - 1].seconds + d / (kmh / 3.6);
  }
}

TrackFigures figures(const std::vector<TrackPoint>& points) {
  TrackFigures f;
  if (points.empty()) return f;
  // Starting from the first height matters because a default of 0 would remain the lowest on high
  // ground.
  f.lowest = f.highest = points[0].ele;
  for (std::size_t i = 1; i < points.size(); ++i) {
    f.lengthKm +=
        haversineMetres(points[i - 1].lon, points[i - 1].lat, points[i].lon, points[i].lat) / 1000.0;
    const double rise = points[i].ele - points[i - 1].ele;
    (rise > 0 ? f.climb : f.descent) += std::abs(rise);
    f.lowest = std::min(f.lowest, points[i].ele);
    f.highest = std::max(f.highest, points[i].ele);
  }
  return f;
}

}  // namespace crestova::fixture
