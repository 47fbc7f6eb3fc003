// Reading Overpass answers: 50,000 nodes for the points of interest, 20,000 ways of 20 points for
// the surfaces, parsed and classified as the lookups do.
#include <benchmark/benchmark.h>

#include <string>

#include "services/poi_record.h"
#include "services/surface_segment.h"

namespace {

using namespace crestova;

// Builds large Overpass-style JSON answers in memory and times their parsing, without any network.
// The two generators cycle through small sets of tags, so the parsers meet a steady mix of values
// rather than one repeated case. Each text is made before its loop and stays out of the time, and
// its length gives the throughput in bytes.
std::string nodesAnswer(int count) {
  static const char* kTags[] = {R"("tourism":"alpine_hut","name":"Refuge","ele":"2100")",
                                R"("amenity":"shelter")", R"("natural":"spring")",
                                R"("amenity":"drinking_water")", R"("natural":"peak","name":"Pointe","ele":"3012")"};
  std::string text = R"({"version":0.6,"elements":[)";
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    // Lays the nodes out in columns of 1000: node 1003 gets latitude 45.5 + 3 * 0.0007 = 45.5021
    // and, by integer division, longitude 6.51.
    text += R"({"type":"node","id":)" + std::to_string(1000000 + i) + R"(,"lat":)" +
            std::to_string(45.5 + (i % 1000) * 0.0007) + R"(,"lon":)" + std::to_string(6.5 + (i / 1000) * 0.01) +
            R"(,"tags":{)" + kTags[i % 5] + "}}";
  }
  return text + "]}";
}

std::string waysAnswer(int count, int points) {
  // The plain values are mixed with one in upper case and one with a colon suffix.
  static const char* kSurfaces[] = {"asphalt", "gravel", "ground", "Compacted", "rock", "concrete:plates"};
  std::string text = R"({"version":0.6,"elements":[)";
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    text += R"({"type":"way","id":)" + std::to_string(2000000 + i) + R"(,"tags":{"highway":"path","surface":")" +
            kSurfaces[i % 6] + R"("},"geometry":[)";
    for (int p = 0; p < points; ++p) {
      if (p) text += ',';
      // Each way starts 0.00001 degrees north of the previous one, a step that survives because
      // to_string writes six decimals.
      text += R"({"lat":)" + std::to_string(45.5 + i * 1e-5 + p * 1e-4) + R"(,"lon":)" +
              std::to_string(6.5 + p * 1e-4) + "}";
    }
    text += "]}";
  }
  return text + "]}";
}

void BM_PoiAnswer50000Nodes(benchmark::State& state) {
  const std::string text = nodesAnswer(50000);
  const std::vector<std::string> kinds = {"hut", "shelter", "spring", "water", "peak"};
  for (auto _ : state) benchmark::DoNotOptimize(parsePoiAnswer(text, kinds));
  // The bytes of all passes together, from which the library derives a rate that can be compared
  // between answers of different length.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PoiAnswer50000Nodes)->Unit(benchmark::kMillisecond);

void BM_SurfaceAnswer20000Ways(benchmark::State& state) {
  const std::string text = waysAnswer(20000, 20);
  for (auto _ : state) benchmark::DoNotOptimize(parseSurfaceAnswer(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SurfaceAnswer20000Ways)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
