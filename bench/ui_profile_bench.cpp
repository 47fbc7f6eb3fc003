// The elevation profile on a 100,000-point track: what one frame of playback costs (a cursor move
// and the repaint of its strip) against a full repaint, a rebuild of the cached chart layer and a
// new track; and the core work behind it (sun marks, marker projection).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cmath>

#include "profile/marker_projection.h"
#include "profile/profile_series.h"
#include "profile/sun_markers.h"
#include "track/iso_time.h"
#include "track/track_stats.h"
#include "ui/elevation_profile.h"

namespace {

using namespace crestova;

// A week-long trek in the Alps: 100,000 points with elevations and heart rates.
Track makeTrack(std::size_t points) {
  Track track;
  SensorSeries hr;
  for (std::size_t i = 0; i < points; ++i) {
    const double t = static_cast<double>(i);
    track.coordinates.push_back({6.8 + t * 1e-5, 45.8 + std::sin(t / 500.0) * 0.01,
                                 1500.0 + 400.0 * std::sin(t / 900.0) + 300.0 * std::sin(t / 7000.0)});
    hr.push_back(i % 7 == 0 ? std::nullopt : std::optional<double>(110.0 + static_cast<double>(i % 50)));
  }
  track.heartRates = std::move(hr);
  return track;
}

std::vector<ProfileMarker> makeMarkers(const Track& track, std::size_t count) {
  std::vector<ProfileMarker> markers;
  const std::size_t n = track.coordinates.size();
  for (std::size_t k = 0; k < count; ++k) {
    const Position& p = track.coordinates[k * n / count];
    markers.push_back({{p.lon + 0.001, p.lat + 0.001}, k % 2 ? "hut" : "peak", "M" + std::to_string(k), {}});
  }
  return markers;
}

// The bar as the wide layout shows it, fed with everything a loaded track brings.
struct Scene {
  explicit Scene(std::size_t points) : track(makeTrack(points)) {
    window.resize(920, 420);
    window.setAutoFillBackground(true);
    bar = new ui::ElevationProfile({}, &window);
    bar->setGeometry(20, 226, 880, 92);
    window.show();
    bar->setTrack(track);
    const auto cum = cumulativeDistances(track.coordinates);
    bar->setSunMarkers(computeSunMarkers(track.coordinates, cum, std::string("2024-08-06T05:00"), 4.0));
    bar->setPois(makeMarkers(track, 40));
    QApplication::processEvents();
  }
  Track track;
  QWidget window;
  ui::ElevationProfile* bar = nullptr;
};

constexpr std::size_t kPoints = 100'000;

// One frame of playback: the cursor moves a little and only its strip is repainted.
void BM_ProfileCursorMoveAndRepaint(benchmark::State& state) {
  Scene scene(kPoints);
  double p = 0;
  for (auto _ : state) {
    p = std::fmod(p + 0.0007, 1.0);
    scene.bar->setProgress(p);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ProfileCursorMoveAndRepaint)->Unit(benchmark::kMicrosecond);

// The cursor move alone: sampling the elevation and scheduling the strip's repaint.
void BM_ProfileSetProgressOnly(benchmark::State& state) {
  Scene scene(kPoints);
  double p = 0;
  for (auto _ : state) {
    p = std::fmod(p + 0.0007, 1.0);
    scene.bar->setProgress(p);
  }
  QApplication::processEvents();
}
BENCHMARK(BM_ProfileSetProgressOnly)->Unit(benchmark::kMicrosecond);

// A repaint of the whole bar from the cached layer.
void BM_ProfileFullRepaint(benchmark::State& state) {
  Scene scene(kPoints);
  for (auto _ : state) {
    scene.bar->update();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ProfileFullRepaint)->Unit(benchmark::kMicrosecond);

// What the cursor would cost without the cache: the chart layer rebuilt and the bar repainted,
// as after a resize or new sun marks.
void BM_ProfileLayerRebuildAndRepaint(benchmark::State& state) {
  Scene scene(kPoints);
  const auto cum = cumulativeDistances(scene.track.coordinates);
  const auto marks = computeSunMarkers(scene.track.coordinates, cum, std::string("2024-08-06T05:00"), 4.0);
  for (auto _ : state) {
    scene.bar->setSunMarkers(marks);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ProfileLayerRebuildAndRepaint)->Unit(benchmark::kMicrosecond);

// A new track: distances, gap filling, both lines, the grid and the first paint.
void BM_ProfileSetTrack(benchmark::State& state) {
  Scene scene(kPoints);
  for (auto _ : state) {
    scene.bar->setTrack(scene.track);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ProfileSetTrack)->Unit(benchmark::kMillisecond);

void BM_computeSunMarkers(benchmark::State& state) {
  const Track track = makeTrack(kPoints);
  const auto cum = cumulativeDistances(track.coordinates);
  const auto departure = parseIsoTimeMs("2024-08-06T05:00").value_or(0);
  for (auto _ : state) benchmark::DoNotOptimize(computeSunMarkers(track.coordinates, cum, departure, 4.0));
}
BENCHMARK(BM_computeSunMarkers)->Unit(benchmark::kMillisecond);

// Every marker is a scan over all segments.
void BM_placeMarkers(benchmark::State& state) {
  const Track track = makeTrack(kPoints);
  const auto series = profile::buildProfileSeries(track);
  const auto markers = makeMarkers(track, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(profile::placeMarkers(markers, series));
}
BENCHMARK(BM_placeMarkers)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
