// Thinning a long recording to the line the map draws, and placing the travelled line's end on it
// per frame. The one-pass thinning (significance of every point, then a cut) is compared with
// re-running the plain Douglas-Peucker with a doubled tolerance until few enough points remain,
// which is what a cap costs without it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "editor/track_simplify.h"
#include "scene/drawn_line.h"
#include "track/track_stats.h"

namespace {

using namespace crestova;

// A point a second along a slow loop with a wiggle (the load benchmark's shape); `noiseMetres` of
// GPS scatter on top.
std::vector<Position> walk(std::size_t n, double noiseMetres) {
  std::mt19937 random(3);
  std::normal_distribution<double> jitter(0.0, noiseMetres / 111195.0);
  std::vector<Position> points;
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double angle = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
    Position p{6.85 + 0.20 * (1 - std::cos(angle)) + 0.002 * std::cos(i / 89.0),
               45.9 + 0.15 * std::sin(angle) + 0.002 * std::sin(i / 97.0), 1800.0};
    if (noiseMetres > 0) p.lat += jitter(random), p.lon += jitter(random);
    points.push_back(p);
  }
  return points;
}

void BM_thinLineForDrawing(benchmark::State& state) {
  const auto points = walk(static_cast<std::size_t>(state.range(0)), static_cast<double>(state.range(1)));
  std::size_t kept = 0;
  for (auto _ : state) {
    const scene::DrawnLine line = scene::thinLineForDrawing(points);
    kept = line.kept.size();
    benchmark::DoNotOptimize(line);
  }
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_thinLineForDrawing)->Args({100000, 0})->Args({1000000, 0})->Args({1000000, 3})->Unit(benchmark::kMillisecond);

// The same cap by repeated runs of the editor's Douglas-Peucker (metres), doubling the tolerance.
void BM_simplifyTrackDoublingToTheCap(benchmark::State& state) {
  const auto points = walk(static_cast<std::size_t>(state.range(0)), static_cast<double>(state.range(1)));
  std::size_t kept = 0;
  for (auto _ : state) {
    double tolerance = 0.1;
    std::vector<std::size_t> line = simplifyTrack(points, tolerance);
    while (line.size() > scene::kDrawnLineMaxPoints) {
      tolerance *= 2;
      line = simplifyTrack(points, tolerance);
    }
    kept = line.size();
    benchmark::DoNotOptimize(line);
  }
  state.counters["kept"] = static_cast<double>(kept);
}
BENCHMARK(BM_simplifyTrackDoublingToTheCap)->Args({1000000, 0})->Args({1000000, 3})->Unit(benchmark::kMillisecond);

// One frame's travelled-line end on a million-point track.
void BM_progressAtFraction(benchmark::State& state) {
  const auto points = walk(1000000, 0);
  const auto cum = cumulativeDistances(points);
  const scene::DrawnLine line = scene::thinLineForDrawing(points);
  double fraction = 0;
  for (auto _ : state) {
    fraction = std::fmod(fraction + 0.000737, 1.0);
    benchmark::DoNotOptimize(line.progressAtFraction(points, cum, fraction));
  }
}
BENCHMARK(BM_progressAtFraction);

}  // namespace

BENCHMARK_MAIN();
