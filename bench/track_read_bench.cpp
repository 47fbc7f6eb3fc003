// Reading a large recorded GPX (1,000,000 points with elevation, time and heart rate) and computing
// its statistics, as loading a track does.
//
//   track_read_bench                         Google Benchmark runs (the file is generated on first use
//                                            under $TMPDIR, or taken from CRESTOVA_BIG_GPX)
//   track_read_bench --generate FILE [N]     write the GPX of N points (default 1,000,000)
//   track_read_bench --read-once FILE        read the file once and compute its statistics, for
//                                            measuring peak memory from outside (/usr/bin/time -v)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "track/track_reader.h"
#include "track/track_reading.h"
#include "track/track_stats.h"

namespace {

constexpr int kDefaultPoints = 1'000'000;

bool generate(const std::filesystem::path& path, int count) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fputs(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx creator=\"crestova bench\" version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"\n"
      "  xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
      "  <metadata><time>2024-07-02T06:00:00Z</time></metadata>\n"
      "  <trk>\n    <name>Bench</name>\n    <type>hiking</type>\n    <trkseg>\n",
      out);
  // A walk that meanders north-east and climbs and descends, one point a second.
  for (int i = 0; i < count; ++i) {
    const long seconds = 6L * 3600 + i;
    const double lat = 45.8 + i * 2e-6 + 0.0004 * std::sin(i / 500.0);
    const double lon = 6.8 + i * 1.5e-6 + 0.0004 * std::cos(i / 700.0);
    const double ele = 1500.0 + 600.0 * std::sin(i / 20000.0) + 3.0 * std::sin(i / 37.0);
    std::fprintf(out,
                 "      <trkpt lat=\"%.7f\" lon=\"%.7f\">\n"
                 "        <ele>%.1f</ele>\n"
                 "        <time>2024-07-%02ldT%02ld:%02ld:%02ldZ</time>\n"
                 "        <extensions>\n"
                 "          <gpxtpx:TrackPointExtension>\n"
                 "            <gpxtpx:hr>%d</gpxtpx:hr>\n"
                 "          </gpxtpx:TrackPointExtension>\n"
                 "        </extensions>\n"
                 "      </trkpt>\n",
                 lat, lon, ele, 2 + seconds / 86400, (seconds / 3600) % 24, (seconds / 60) % 60, seconds % 60,
                 95 + (i / 13) % 70);
  }
  std::fputs("    </trkseg>\n  </trk>\n</gpx>\n", out);
  return std::fclose(out) == 0;
}

std::filesystem::path bigFile() {
  if (const char* path = std::getenv("CRESTOVA_BIG_GPX")) return path;
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "crestova-bench-1m.gpx";
  if (!std::filesystem::exists(path) && !generate(path, kDefaultPoints)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  return path;
}

const std::string& bigText() {
  static const std::string text = [] {
    std::ifstream file(bigFile(), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
  }();
  return text;
}

void BM_ReadTrackText(benchmark::State& state) {
  const std::string& text = bigText();
  for (auto _ : state) {
    crestova::TrackReadResult result = crestova::readTrackText(text, "bench.gpx");
    benchmark::DoNotOptimize(result.track.coordinates.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTrackText)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same reading through a pugixml document, which the streaming pass replaces for such files.
void BM_ReadTrackTextThroughPugixml(benchmark::State& state) {
  const std::string& text = bigText();
  for (auto _ : state) {
    crestova::TrackReadResult result = crestova::detail::readTrackTextWithDom(text, "bench.gpx");
    benchmark::DoNotOptimize(result.track.coordinates.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadTrackTextThroughPugixml)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadTrackFileAndStatistics(benchmark::State& state) {
  const std::filesystem::path path = bigFile();
  for (auto _ : state) {
    crestova::TrackFileResult result = crestova::readTrackFile(path);
    crestova::TrackStats stats = crestova::computeTrackStats(result.track);
    benchmark::DoNotOptimize(stats.distanceMeters);
  }
}
BENCHMARK(BM_ReadTrackFileAndStatistics)->Unit(benchmark::kMillisecond)->Iterations(3);

int readOnce(const char* path) {
  const auto start = std::chrono::steady_clock::now();
  const crestova::TrackFileResult result = crestova::readTrackFile(path);
  const crestova::TrackStats stats = crestova::computeTrackStats(result.track);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("points %zu distance_km %.3f gain_m %.1f hr_avg %.1f seconds %.3f\n",
              result.track.coordinates.size(), stats.distanceMeters / 1000.0, stats.gainMeters,
              stats.hrAvg.value_or(0.0), seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0) {
    const int count = argc >= 4 ? std::atoi(argv[3]) : kDefaultPoints;
    return generate(argv[2], count) ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--read-once") == 0) {
    try {
      return readOnce(argv[2]);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
