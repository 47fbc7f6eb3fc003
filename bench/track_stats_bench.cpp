// Statistics, stages, GPX writing and share-link decoding on long tracks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "codec/base64.h"
#include "codec/gzip.h"
#include "track/gpx_writer.h"
#include "track/iso_time.h"
#include "track/share_link.h"
#include "track/track_stats.h"

namespace {

using namespace crestova;

// A week-long trek: a point every 10 s, 8 h a day, with elevations, times and heart rates.
Track makeTrack(std::size_t points) {
  Track track;
  std::vector<std::string> times;
  SensorSeries hr;
  const std::int64_t start = 1719900000000;
  for (std::size_t i = 0; i < points; ++i) {
    const double t = static_cast<double>(i);
    track.coordinates.push_back(
        {6.8 + t * 1e-5, 45.8 + std::sin(t / 500.0) * 0.01, 1500.0 + 400.0 * std::sin(t / 900.0)});
    // A day holds 2,880 points, so point 2,879 falls 28,790 s after the start and point 2,880 a
    // full 86,400 s after it: each night leaves a gap of just over 16 hours.
    const std::int64_t day = static_cast<std::int64_t>(i / 2880);
    times.push_back(
        formatIsoTimeUtc(start + day * 86'400'000 + static_cast<std::int64_t>(i % 2880) * 10'000));
    // Each seventh reading is missing, from point 0 on, so the series has gaps; the others cycle
    // from 110 to 159. An empty entry is still pushed to keep readings and coordinates on the same
    // index.
    hr.push_back(i % 7 == 0 ? std::nullopt : std::optional<double>(110.0 + static_cast<double>(i % 50)));
  }
  track.coordTimes = std::move(times);
  track.heartRates = std::move(hr);
  return track;
}

void BM_computeTrackStats(benchmark::State& state) {
  const Track track = makeTrack(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(computeTrackStats(track));
  // Counting points as items makes the rates of the two sizes comparable.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_computeTrackStats)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_positionAtProgress(benchmark::State& state) {
  const Track track = makeTrack(static_cast<std::size_t>(state.range(0)));
  double p = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(positionAtProgress(track, p));
    // The wrap keeps p in [0, 1) while the lookups jump about the track: 0.959 is followed by
    // 0.096.
    p = std::fmod(p + 0.137, 1.0);
  }
}
BENCHMARK(BM_positionAtProgress)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_writeGpx(benchmark::State& state) {
  const Track track = makeTrack(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string gpx = writeGpx(track, "Trek", {});
    // The track never changes, so the size of the last output stands for all iterations.
    bytes = gpx.size();
    benchmark::DoNotOptimize(gpx.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_writeGpx)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_decodeShareLink(benchmark::State& state) {
  const std::string gpx = writeGpx(makeTrack(static_cast<std::size_t>(state.range(0))), "Trek", {});
  const std::string link = "#g=" + codec::encodeBase64Url(codec::gzip(gpx));
  state.counters["link_bytes"] = static_cast<double>(link.size());
  for (auto _ : state) benchmark::DoNotOptimize(readShareLink(link));
  // Throughput is measured in bytes of unpacked GPX, not in the link's own length.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * gpx.size()));
}
BENCHMARK(BM_decodeShareLink)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// How long refusing a bomb takes: 1 GB of zeros (about 1 MB compressed) against the 256 MB limit.
void BM_refuseGzipBomb(benchmark::State& state) {
  std::string bomb;
  {
    // The block frees the 64 MiB of zeros before timing starts.
    const std::string zeros(64 * 1024 * 1024, '\0');
    const std::string member = codec::gzip(zeros);
    // Gzip members placed end to end form one valid stream, so 16 copies unpack to 1 GiB although
    // only 64 MiB is ever compressed.
    for (int i = 0; i < 16; ++i) bomb += member;
  }
  const std::string link = "#g=" + codec::encodeBase64Url(bomb);
  state.counters["link_bytes"] = static_cast<double>(link.size());
  for (auto _ : state) benchmark::DoNotOptimize(decodeShareLink(link));
}
BENCHMARK(BM_refuseGzipBomb)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
