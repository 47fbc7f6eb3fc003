// The C++ work of one playback frame on a long track, and the bytes a frame sends to the page.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/player/camera_follow.h"
#include "core/player/track_player.h"
#include "core/player/window_median.h"
#include "player_bench_fakes.h"

namespace {

using namespace crestova;
using bench::BenchClock;

constexpr std::size_t kPoints = 100'000;

// Some 700 km of mountain route.
std::shared_ptr<const Track> longTrack() {
  static const auto track = bench::windingRoute(kPoints);
  return track;
}

// Keeps what a frame sends, as the bridge would before writing its message.
class RecordingMap : public PlayerMap {
 public:
  FrameRequestId requestFrame(std::function<void()>) override { return 1; }
  void cancelFrame(FrameRequestId) override {}
  void updateProgressLine(double travelledFraction, const Position& h) override {
    trail = travelledFraction;
    head = h;
  }
  void updateHead(const Position& h) override {
    trail.reset();
    head = h;
  }
  void jumpTo(const CameraPlacement& c) override { camera_ = c; }
  CameraView camera() const override {
    return {camera_.lon, camera_.lat, camera_.zoom, camera_.bearing, camera_.pitch};
  }
  std::optional<double> viewHeightPx() const override { return 800; }
  void setPlaybackPixelRatio(bool) override {}

  std::optional<double> trail;
  Position head;
  CameraPlacement camera_;
};

// The message the page receives for one frame.
std::string frameMessage(const RecordingMap& map) {
  nlohmann::ordered_json m;
  m["type"] = "frame";
  if (map.trail) m["trail"] = *map.trail;
  m["head"] = {map.head.lon, map.head.lat, map.head.ele.value_or(0)};
  const CameraPlacement& c = map.camera_;
  m["camera"] = {{"center", {c.lon, c.lat}},
                 {"zoom", c.zoom},
                 {"bearing", c.bearing},
                 {"pitch", c.pitch},
                 {"elevation", c.centerElevation},
                 {"padding",
                  {{"top", c.padding.top},
                   {"right", c.padding.right},
                   {"bottom", c.padding.bottom},
                   {"left", c.padding.left}}}};
  return m.dump();
}

// One playback frame at 60 Hz; the whole track takes 20 minutes. Arg: 1 = desktop build (terrain
// probed every 120 ms), 0 = terrain probed every frame.
void BM_PlaybackFrame(benchmark::State& state) {
  RecordingMap map;
  bench::RidgeTerrain terrain;
  BenchClock clock;
  const bool desktop = state.range(0) == 1;
  TrackPlayer player(map, terrain, clock, longTrack(), {FollowMode::Chase, 60, 0.1}, {false, desktop});
  player.setProgress(0.1, false);
  double p = 0.1;
  const double step = (1000.0 / 60) / (20 * 60 * 1000);
  for (auto _ : state) {
    clock.now += 1000.0 / 60;
    p += step;
    if (p > 0.9) p = 0.1;
    player.setProgress(p, true);
    benchmark::DoNotOptimize(map.camera_);
  }
}
BENCHMARK(BM_PlaybackFrame)->Arg(1)->Arg(0);

void BM_IndexForMeters(benchmark::State& state) {
  const TrackPath path({longTrack(), &longTrack()->coordinates});
  double m = 0;
  for (auto _ : state) {
    m = std::fmod(m + 12345.678, path.totalMeters());
    benchmark::DoNotOptimize(path.indexForMeters(m));
  }
}
BENCHMARK(BM_IndexForMeters);

void BM_WindowMedian(benchmark::State& state) {
  const TrackPath path({longTrack(), &longTrack()->coordinates});
  double p = 0;
  for (auto _ : state) {
    p = std::fmod(p + 0.0123, 1.0);
    benchmark::DoNotOptimize(windowMedian(path, p));
  }
}
BENCHMARK(BM_WindowMedian);

void BM_ComputeSafetyTarget(benchmark::State& state) {
  const TrackPath path({longTrack(), &longTrack()->coordinates});
  bench::RidgeTerrain terrain;
  double p = 0;
  for (auto _ : state) {
    p = std::fmod(p + 0.0123, 1.0);
    const Position c = path.pointAt(p).pos;
    benchmark::DoNotOptimize(
        computeSafetyTarget(path, terrain, {c.lon, c.lat}, 45, 14.5, 60, p * path.totalMeters(), 800));
  }
}
BENCHMARK(BM_ComputeSafetyTarget);

// Bytes of the per-frame message: head only (most frames) and with a new travelled fraction.
void BM_FrameMessageBytes(benchmark::State& state) {
  RecordingMap map;
  bench::RidgeTerrain terrain;
  BenchClock clock;
  TrackPlayer player(map, terrain, clock, longTrack(), {FollowMode::Chase, 60, 0.5});
  player.setProgress(0.5, false);  // a jump sends the line
  const std::size_t withTrail = frameMessage(map).size();
  clock.now += 16;
  player.setProgress(0.5 + 1e-9, true);  // same vertex: head only
  const std::size_t headOnly = frameMessage(map).size();
  for (auto _ : state) benchmark::DoNotOptimize(frameMessage(map));
  state.counters["bytes_head_only"] = static_cast<double>(headOnly);
  state.counters["bytes_with_trail"] = static_cast<double>(withTrail);
}
BENCHMARK(BM_FrameMessageBytes);

}  // namespace

BENCHMARK_MAIN();
