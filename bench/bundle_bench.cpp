// Writing and reading a project bundle of 200 photos of 300 KB each (about 80 MB of bundle), as the
// import reads it: the whole file, then the JSON, then each image's Base64. Besides the time, each
// benchmark reports the peak of heap bytes it held above what was held before it started.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <random>

#include "track/bundle.h"

namespace {

// Measures the time and the heap peak of writing and reading a large synthetic bundle. The
// replaced global new and delete keep heldBytes current, and noteAllocation raises peakBytes
// whenever the held total passes it. Each benchmark first obtains the shared fixture, then takes
// the held bytes as its baseline and resets the peak to it, so the fixture's own photos stay out
// of the figure. After the loop reportPeak turns the difference into counters.
std::atomic<std::int64_t> heldBytes{0};
std::atomic<std::int64_t> peakBytes{0};

void noteAllocation(std::int64_t bytes) {
  const std::int64_t now = heldBytes.fetch_add(bytes) + bytes;
  std::int64_t peak = peakBytes.load();
  // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
  // value: with now 120 and peak 100, a rival store of 150 makes the next test false.
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

// Every allocation carries its size in front, so the held bytes can be counted exactly.
void* operator new(std::size_t size) {
  // The header takes a whole max_align_t although the size needs less, because the returned
  // address must keep the alignment malloc gave. The counters see the requested size without this
  // header.
  auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
  if (!block) throw std::bad_alloc();
  *block = size;
  noteAllocation(static_cast<std::int64_t>(size));
  return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}
void operator delete(void* p) noexcept {
  if (!p) return;
  // Steps back by the same offset that operator new added; the two must change together, or the
  // wrong address is read and freed.
  auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(p) - sizeof(std::max_align_t));
  heldBytes.fetch_sub(static_cast<std::int64_t>(*block));
  std::free(block);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace crestova;

constexpr int kPhotos = 200;
constexpr std::size_t kImageBytes = 300 * 1024;

struct Fixture {
  std::vector<BundlePhoto> photos;
  std::map<std::string, BundleImage> images;
  std::vector<BundleFlag> flags{{"f-1-1", 6.85, 45.91, "Source", "", "2026-06-15T10:00:00.000Z"}};
  std::string track;
  std::filesystem::path file = std::filesystem::temp_directory_path() / "crestova-bundle-bench.csb";

  Fixture() {
    std::mt19937 random(7);
    for (int k = 0; k < kPhotos; ++k) {
      const std::string id = "IMG_" + std::to_string(k) + ".jpg-307200-" + std::to_string(k * 37);
      photos.push_back({id, 6.85 + k * 1e-4, 45.9 + k * 1e-4, 1750000000000 + k * 60000,
                        "IMG_" + std::to_string(k) + ".jpg", std::nullopt});
      std::string bytes(kImageBytes, '\0');
      // Keeps the low byte of each 32-bit draw; the fixed seed gives the same images on every run.
      for (char& c : bytes) c = static_cast<char>(random());  // JPEG data looks random
      images[id] = {std::move(bytes), "image/jpeg"};
    }
    track = "<?xml version=\"1.0\"?><gpx version=\"1.1\"><trk><trkseg>";
    for (int k = 0; k < 5000; ++k)
      track += "<trkpt lat=\"45." + std::to_string(900000 + k) + "\" lon=\"6.85\"><ele>1500</ele></trkpt>";
    track += "</trkseg></trk></gpx>";
  }

  BundleWriteInput input() const {
    BundleWriteInput in;
    in.trackText = track;
    in.trackName = "Tour du Mont Blanc";
    // The input borrows the photos, the flags and this fixture through the lambda, so the fixture
    // must outlive it. The function-local static in fixture() ensures that.
    in.photos = &photos;
    in.readImage = [this](const BundlePhoto& p) { return std::optional<BundleImage>(images.at(p.id)); };
    in.flags = &flags;
    in.display = {true, true, true, true, false, true, std::vector<std::string>{"hut"}};
    in.departure = "2026-07-01T06:15";
    in.speedKmh = 4;
    in.createdAtMs = 1781546671112;
    return in;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void reportPeak(benchmark::State& state, std::int64_t before, std::int64_t fileBytes) {
  state.counters["peak_MB"] = static_cast<double>(peakBytes.load() - before) / 1e6;
  state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
  // A ratio of 3 means that three times the bundle's size was held at the peak.
  state.counters["peak_per_file"] = static_cast<double>(peakBytes.load() - before) / static_cast<double>(fileBytes);
}

void BM_WriteBundle200Photos(benchmark::State& state) {
  Fixture& f = fixture();
  std::int64_t size = 0;
  const std::int64_t before = heldBytes.load();
  peakBytes = before;
  for (auto _ : state) {
    std::string bytes = writeBundle(f.input());
    size = static_cast<std::int64_t>(bytes.size());
    benchmark::DoNotOptimize(bytes.data());
  }
  reportPeak(state, before, size);
}

void BM_ReadBundle200Photos(benchmark::State& state) {
  Fixture& f = fixture();
  {
    // The temporary stream closes at the end of this statement, so file_size sees the complete
    // file, and the bundle text is freed before the baseline is taken.
    std::ofstream(f.file, std::ios::binary) << writeBundle(f.input());
  }
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(f.file));
  const std::int64_t before = heldBytes.load();
  peakBytes = before;
  for (auto _ : state) {
    BundleContents contents = readBundleFile(f.file);
    if (contents.photos.size() != kPhotos) state.SkipWithError("photos lost");
    benchmark::DoNotOptimize(contents.photos.data());
  }
  reportPeak(state, before, size);
  std::filesystem::remove(f.file);
}

BENCHMARK(BM_WriteBundle200Photos)->Unit(benchmark::kMillisecond)->Iterations(3);
// The fixed count keeps the library from calling the function repeatedly to find one, which would
// rewrite the file each time.
BENCHMARK(BM_ReadBundle200Photos)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
