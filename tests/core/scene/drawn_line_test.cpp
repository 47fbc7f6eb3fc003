#include "scene/drawn_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geo/haversine.h"
#include "scene/slope_gradient.h"
#include "track/track_stats.h"

namespace crestova::scene {
namespace {

constexpr double kMetresPerDegreeLat = 111195.08;

// A day's walk recorded every second: a slow loop with a wiggle of ~200 m radius, about 2 m a step
// (the shape of the load benchmark's generated tracks).
std::vector<Position> wanderingWalk(std::size_t n) {
  std::vector<Position> points;
  for (std::size_t i = 0; i < n; ++i) {
    const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
    points.push_back({6.85 + 0.02 * (1 - std::cos(angle)) + 0.002 * std::cos(i / 89.0),
                      45.9 + 0.015 * std::sin(angle) + 0.002 * std::sin(i / 97.0), 1800.0 + i * 0.01});
  }
  return points;
}

// Northwards along a meridian, at the given metres from 45° N.
std::vector<Position> northwards(const std::vector<double>& metres) {
  std::vector<Position> points;
  for (double m : metres) points.push_back({6.0, 45.0 + m / kMetresPerDegreeLat, 1000.0});
  return points;
}

double segmentDistance(const WorldPoint& p, const WorldPoint& a, const WorldPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// The textbook recursive Douglas-Peucker in the same units, to compare with.
void referenceSplit(const std::vector<WorldPoint>& w, std::size_t first, std::size_t last, double tolerance,
                    std::vector<bool>& keep) {
  double farthest = -1;
  std::size_t at = first;
  for (std::size_t i = first + 1; i < last; ++i) {
    const double d = segmentDistance(w[i], w[first], w[last]);
    if (d > farthest) farthest = d, at = i;
  }
  if (at == first || !(farthest > tolerance)) return;
  keep[at] = true;
  referenceSplit(w, first, at, tolerance, keep);
  referenceSplit(w, at, last, tolerance, keep);
}

std::vector<std::size_t> referenceKept(const std::vector<Position>& points, double tolerance) {
  std::vector<WorldPoint> w;
  for (const Position& p : points) w.push_back(worldPoint(p));
  std::vector<bool> keep(points.size(), false);
  keep.front() = keep.back() = true;
  referenceSplit(w, 0, points.size() - 1, tolerance, keep);
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < keep.size(); ++i)
    if (keep[i]) kept.push_back(i);
  return kept;
}

// The farthest any point lies from the drawn segment that spans it.
double worstDeviation(const std::vector<Position>& points, const DrawnLine& line) {
  double worst = 0;
  for (std::size_t k = 0; k + 1 < line.kept.size(); ++k) {
    const WorldPoint a = worldPoint(points[line.kept[k]]), b = worldPoint(points[line.kept[k + 1]]);
    for (std::size_t i = line.kept[k] + 1; i < line.kept[k + 1]; ++i)
      worst = std::max(worst, segmentDistance(worldPoint(points[i]), a, b));
  }
  return worst;
}

// The place on the drawn line at `progress` of its length.
WorldPoint alongDrawnLine(const std::vector<Position>& points, const DrawnLine& line, double progress) {
  std::size_t k = 0;
  while (k + 2 < line.kept.size() && line.progress[k + 1] < progress) ++k;
  const WorldPoint a = worldPoint(points[line.kept[k]]), b = worldPoint(points[line.kept[k + 1]]);
  const double span = line.progress[k + 1] - line.progress[k];
  const double t = span > 0 ? (progress - line.progress[k]) / span : 0.0;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Where the player stands at `fraction` of the track's length: the same interpolation it uses.
Position headAt(const std::vector<Position>& points, const std::vector<double>& cum, double fraction) {
  const double m = fraction * cum.back();
  std::size_t i = 0;
  while (i + 2 < cum.size() && cum[i + 1] <= m) ++i;
  const double t = cum[i + 1] > cum[i] ? (m - cum[i]) / (cum[i + 1] - cum[i]) : 0.0;
  return {points[i].lon + (points[i + 1].lon - points[i].lon) * t,
          points[i].lat + (points[i + 1].lat - points[i].lat) * t, std::nullopt};
}

TEST(DrawnLine, ShortLinesAreKeptWhole) {
  EXPECT_TRUE(thinLineForDrawing({}).kept.empty());
  const DrawnLine one = thinLineForDrawing(northwards({0}));
  EXPECT_EQ(one.kept, std::vector<std::size_t>{0});
  const DrawnLine two = thinLineForDrawing(northwards({0, 10}));
  EXPECT_EQ(two.kept, (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(two.progress, (std::vector<double>{0, 1}));
}

TEST(DrawnLine, AStraightStretchKeepsItsEndsOnly) {
  std::vector<double> metres;
  for (int i = 0; i <= 1000; ++i) metres.push_back(i * 1.2);
  const DrawnLine line = thinLineForDrawing(northwards(metres));
  EXPECT_EQ(line.kept, (std::vector<std::size_t>{0, 1000}));
}

TEST(DrawnLine, TurningPointsStay) {
  // Up a valley 200 m, a hairpin 4 m across, and back down: the two points of the hairpin's bend
  // are far from any chord that would skip them.
  std::vector<Position> points = northwards({0, 50, 100, 150, 200});
  for (double m : {200.0, 150.0, 100.0, 50.0, 0.0}) points.push_back({6.0 + 4 / 78700.0, 45.0 + m / kMetresPerDegreeLat, 1000.0});
  const DrawnLine line = thinLineForDrawing(points);
  EXPECT_EQ(line.kept, (std::vector<std::size_t>{0, 4, 5, 9}));
}

TEST(DrawnLine, KeepsTheEndsAndNoPointStraysBeyondTheTolerance) {
  const std::vector<Position> points = wanderingWalk(20000);
  struct Case {
    double tolerance;
    double atMostKeptShare;  // the thinning must be worth its while on this walk
  } cases[] = {{kDrawnLineTolerance, 0.5}, {kDrawnLineTolerance * 8, 0.2}, {1e-7, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    const DrawnLine line = thinLineForDrawing(points, c.tolerance);
    ASSERT_GE(line.kept.size(), 2u);
    EXPECT_EQ(line.kept.front(), 0u);
    EXPECT_EQ(line.kept.back(), points.size() - 1);
    EXPECT_TRUE(std::is_sorted(line.kept.begin(), line.kept.end()));
    EXPECT_LE(worstDeviation(points, line), c.tolerance);
    EXPECT_LT(line.kept.size(), points.size() * c.atMostKeptShare);
    // Exactly the points the textbook algorithm keeps at that tolerance.
    EXPECT_EQ(line.kept, referenceKept(points, c.tolerance));
  }
}

TEST(DrawnLine, ANoisyRecordingIsCappedToItsMostTellingPoints) {
  std::mt19937 random(7);
  std::normal_distribution<double> jitter(0.0, 3.0 / kMetresPerDegreeLat);  // metres of GPS noise
  std::vector<Position> points = wanderingWalk(20000);
  for (Position& p : points) p.lat += jitter(random), p.lon += jitter(random);
  const DrawnLine all = thinLineForDrawing(points, kDrawnLineTolerance, 1000000);
  ASSERT_GT(all.kept.size(), 10000u);  // noise this size keeps most points at the plain tolerance

  const DrawnLine capped = thinLineForDrawing(points, kDrawnLineTolerance, 2000);
  EXPECT_LE(capped.kept.size(), 2000u);
  EXPECT_GE(capped.kept.size(), 1990u);
  EXPECT_EQ(capped.kept.front(), 0u);
  EXPECT_EQ(capped.kept.back(), points.size() - 1);
  // What the cap leaves is what the textbook algorithm keeps at the tolerance the cap came to.
  EXPECT_EQ(capped.kept, referenceKept(points, worstDeviation(points, capped)));
}

TEST(DrawnLine, ProgressIsTheShareOfTheDrawnLength) {
  // 30 m north, then 10 m east: three quarters of the way at the corner.
  std::vector<Position> points = northwards({0, 15, 30});
  points.push_back({6.0 + 10 / 78846.8, points.back().lat, 1000.0});
  const DrawnLine line = thinLineForDrawing(points);
  ASSERT_EQ(line.kept, (std::vector<std::size_t>{0, 2, 3}));
  ASSERT_EQ(line.progress.size(), 3u);
  EXPECT_EQ(line.progress.front(), 0);
  EXPECT_NEAR(line.progress[1], 0.75, 1e-3);
  EXPECT_EQ(line.progress.back(), 1);
}

TEST(DrawnLineProgress, TheTravelledPartEndsAtTheHead) {
  const std::vector<Position> points = wanderingWalk(20000);
  const std::vector<double> cum = cumulativeDistances(points);
  for (double tolerance : {kDrawnLineTolerance, kDrawnLineTolerance * 40}) {
    SCOPED_TRACE(tolerance);
    const DrawnLine line = thinLineForDrawing(points, tolerance);
    ASSERT_LT(line.kept.size(), points.size() / 2);
    EXPECT_EQ(line.progressAtFraction(points, cum, 0), 0);
    EXPECT_EQ(line.progressAtFraction(points, cum, 1), 1);
    double previous = 0;
    for (int step = 0; step <= 1000; ++step) {
      const double fraction = step / 1000.0;
      const double progress = line.progressAtFraction(points, cum, fraction);
      const WorldPoint head = worldPoint(headAt(points, cum, fraction));
      const WorldPoint end = alongDrawnLine(points, line, progress);
      // Within the tolerance (and rounding) of the head: far below a pixel.
      EXPECT_LE(std::hypot(end.x - head.x, end.y - head.y), tolerance * 1.001 + 1e-15) << fraction;
      EXPECT_GE(progress, previous) << fraction;
      previous = progress;
    }
  }
}

TEST(DrawnLineProgress, FollowsTheHeadWhereTheTrackDoublesBack) {
  // 100 m north, 50 m back south, then 200 m north: all on one meridian, so only the ends are drawn.
  std::vector<double> metres;
  for (int m = 0; m <= 100; m += 2) metres.push_back(m);
  for (int m = 98; m >= 50; m -= 2) metres.push_back(m);
  for (int m = 52; m <= 250; m += 2) metres.push_back(m);
  const std::vector<Position> points = northwards(metres);
  const std::vector<double> cum = cumulativeDistances(points);
  const DrawnLine line = thinLineForDrawing(points);
  ASSERT_EQ(line.kept.size(), 2u);
  struct Case {
    double walked;  // metres along the track
    double ground;  // metres north of the start, where the head stands
  } cases[] = {{50, 50}, {100, 100}, {125, 75}, {150, 50}, {200, 100}, {350, 250}};
  for (const Case& c : cases) {
    const double progress = line.progressAtFraction(points, cum, c.walked / cum.back());
    EXPECT_NEAR(progress, c.ground / 250, 1e-5) << c.walked;
  }
}

TEST(DrawnLineProgress, SlopeColoursSitWhereTheirPointsAreDrawn) {
  // Flat for 500 m, then a 20 % climb for 500 m, straight north: drawn as two points.
  std::vector<double> metres;
  for (int i = 0; i <= 1000; ++i) metres.push_back(i);
  Track track;
  track.coordinates = northwards(metres);
  for (int i = 0; i <= 1000; ++i) track.coordinates[i].ele = i <= 500 ? 1000.0 : 1000.0 + (i - 500) * 0.2;
  const std::vector<double> cum = cumulativeDistances(track.coordinates);
  const DrawnLine line = thinLineForDrawing(track.coordinates);
  ASSERT_EQ(line.kept.size(), 2u);

  const auto drawn = buildSlopeGradient(track, cum, line);
  const auto whole = buildSlopeGradient(track);
  ASSERT_TRUE(drawn && whole);
  ASSERT_EQ(drawn->size(), whole->size());
  // On a straight line the drawn share of length is the walked share: the same stops.
  double last = -1;
  for (std::size_t k = 3; k < drawn->size(); k += 2) {
    EXPECT_NEAR((*drawn)[k].get<double>(), (*whole)[k].get<double>(), 1e-4);
    EXPECT_EQ((*drawn)[k + 1], (*whole)[k + 1]);
    EXPECT_GT((*drawn)[k].get<double>(), last);
    last = (*drawn)[k].get<double>();
  }
  EXPECT_EQ((*drawn)[3], 0.0);
  EXPECT_EQ((*drawn)[drawn->size() - 2], 1.0);
}

}  // namespace
}  // namespace crestova::scene
