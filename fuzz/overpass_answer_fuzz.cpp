// The Overpass answer readers on any text: every POI is a node of a wanted kind at a finite place on
// the globe whose feature form reads back as the same record; every surface segment has two or more
// valid points. The same text as a stored disk cache entry loads without harm.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "services/poi_lookup.h"
#include "services/poi_record.h"
#include "services/surface_lookup.h"
#include "services/surface_segment.h"

namespace {

using namespace crestova;

class MemoryStore : public KeyValueStore {
 public:
  std::map<std::string, std::string, std::less<>> entries;
  std::optional<std::string> get(std::string_view key) override {
    auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  bool set(std::string_view key, std::string_view value) override {
    entries.insert_or_assign(std::string(key), std::string(value));
    return true;
  }
  bool remove(std::string_view) override { return true; }
};

class NoNetwork : public HttpClient {
 public:
  HttpRequestId send(const HttpRequest&, std::function<void(const HttpResponse&)>) override { return 0; }
  void cancel(HttpRequestId) override {}
};

bool onGlobe(double lon, double lat) {
  return std::isfinite(lon) && std::isfinite(lat) && std::abs(lon) <= 180 && std::abs(lat) <= 90;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> wanted = {"hut", "spring", "peak"};
  if (const auto pois = parsePoiAnswer(text, wanted)) {
    FUZZ_CHECK(pois->size() == wanted.size(), "one list per wanted kind");
    for (const auto& [kind, list] : *pois) {
      for (const PoiRecord& poi : list) {
        FUZZ_CHECK(poi.kind == kind, "listed under its kind");
        FUZZ_CHECK(onGlobe(poi.lon, poi.lat), "a place on the globe");
        FUZZ_CHECK(!poi.ele || std::isfinite(*poi.ele), "a finite elevation");
        FUZZ_CHECK(poi.osmId.empty() || poi.osmId.starts_with("node/"), "a node id");
        const nlohmann::json feature = nlohmann::json::parse(
            poiFeature(poi).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        const auto back = poiFromFeature(feature);
        FUZZ_CHECK(back && back->kind == poi.kind && back->lon == poi.lon && back->lat == poi.lat &&
                       back->ele == poi.ele && back->priority == poi.priority,
                   "the cache form reads back");
      }
    }
  }
  if (const auto ways = parseSurfaceAnswer(text)) {
    for (const SurfaceSegment& way : *ways) {
      FUZZ_CHECK(way.line.size() >= 2, "two points or more");
      for (const auto& [lon, lat] : way.line) FUZZ_CHECK(onGlobe(lon, lat), "points on the globe");
      FUZZ_CHECK(way.category == surfaceCategory(way.surface), "category of its tag");
    }
  }

  MemoryStore store;
  store.entries[kPoiCacheKey] = std::string(text);
  store.entries[kSurfaceCacheKey] = std::string(text);
  NoNetwork http;
  const OutsideDataParts parts{&http, &store, {"a", "b", "c"}, [] { return 1.7e12; }, [] { return 0u; }};
  PoiLookup pois(parts);
  pois.loadDiskCache();
  SurfaceLookup surfaces(parts);
  surfaces.loadDiskCache();
  return 0;
}
