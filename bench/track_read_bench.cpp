// Reading a large recorded GPX (1,000,000 points with elevation, time and heart rate) and computing
// its statistics, as loading a track does; and the same GPX reader fed three ways: the streaming pass,
// a pugixml document parsed in place, and a pugixml document over a copy of the text.
//
//   track_read_bench                         Google Benchmark runs (the file is generated on first use
//                                            under $TMPDIR, or taken from CRESTOVA_BIG_GPX)
//   track_read_bench --generate FILE [N]     write the GPX of N points (default 1,000,000)
//   track_read_bench --read-once FILE        read the file once and compute its statistics, for
//                                            measuring peak memory from outside (/usr/bin/time -v)
//   track_read_bench --feed WAY FILE         load the file, read it one way (stream, inplace,
//                                            inplace-default, dom) and print the time and the peak
//                                            resident memory against the file's size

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

#include <sys/resource.h>

#include "track/gpx_reader.h"
#include "track/track_reader.h"
#include "track/track_reading.h"
#include "track/track_stats.h"
#include "track/xml_dom.h"
#include "track/xml_stream.h"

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

// The reader's output budget, as the public entry point sets it.
std::size_t budgetFor(std::string_view text) { return 4 * text.size() + (std::size_t{1} << 20); }

// Each way hands the GPX reader's events from text; in-place parsing overwrites text.
crestova::TrackReadResult feedStreaming(std::string& text) {
  crestova::detail::GpxReader reader(budgetFor(text), true);
  if (crestova::xml::streamDocument(text, reader) != crestova::xml::StreamOutcome::Complete) std::abort();
  return reader.finish();
}

crestova::TrackReadResult feedInPlace(std::string& text, unsigned int options) {
  crestova::detail::GpxReader reader(budgetFor(text), false);
  crestova::xml::DomDocument document;
  if (!document.parseInPlace(text, options)) std::abort();
  document.walk(reader);
  return reader.finish();
}

crestova::TrackReadResult feedCopy(std::string& text) {
  crestova::detail::GpxReader reader(budgetFor(text), false);
  crestova::xml::DomDocument document;
  if (!document.parse(text)) std::abort();
  document.walk(reader);
  return reader.finish();
}

struct Way {
  const char* name;
  crestova::TrackReadResult (*feed)(std::string&);
};

// inplace-default drops white-space-only text, which changes what some texts read as; shown for its
// memory only.
constexpr Way kWays[] = {
    {"stream", &feedStreaming},
    {"inplace", [](std::string& text) { return feedInPlace(text, crestova::xml::DomDocument::kOptions); }},
    {"inplace-default", [](std::string& text) { return feedInPlace(text, pugi::parse_default); }},
    {"dom", &feedCopy},
};

void BM_FeedGpxReader(benchmark::State& state) {
  const Way& way = kWays[state.range(0)];
  state.SetLabel(way.name);
  for (auto _ : state) {
    state.PauseTiming();
    std::string text = bigText();
    state.ResumeTiming();
    crestova::TrackReadResult result = way.feed(text);
    benchmark::DoNotOptimize(result.track.coordinates.data());
    state.PauseTiming();
    result = {};
    text = {};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bigText().size()));
}
BENCHMARK(BM_FeedGpxReader)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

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

int feedOnce(std::string_view wayName, const char* path) {
  for (const Way& way : kWays) {
    if (wayName != way.name) continue;
    // Read to a buffer of the file's exact size, so that the peak is the reading's own.
    std::string text(std::filesystem::file_size(path), '\0');
    std::ifstream file(path, std::ios::binary);
    if (!file.read(text.data(), static_cast<std::streamsize>(text.size()))) return 1;
    file.close();
    const double fileBytes = static_cast<double>(text.size());
    const auto start = std::chrono::steady_clock::now();
    const crestova::TrackReadResult result = way.feed(text);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    std::printf("%-16s points %zu seconds %.3f peak_rss_mb %.1f file_mb %.1f ratio %.2f\n", way.name,
                result.track.coordinates.size(), seconds, peak / 1e6, fileBytes / 1e6, peak / fileBytes);
    return 0;
  }
  std::fprintf(stderr, "unknown way %.*s\n", static_cast<int>(wayName.size()), wayName.data());
  return 2;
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
  if (argc == 4 && std::strcmp(argv[1], "--feed") == 0) return feedOnce(argv[2], argv[3]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
