// The Overpass answer readers on any text: every POI is a node of a wanted kind at a finite place on
// the globe whose feature form reads back as the same record; every surface segment has two or more
// valid points. The streamed elements are those a whole JSON tree of the text holds. The same text as
// a stored disk cache entry loads without harm.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "services/overpass_elements.h"
#include "services/poi_lookup.h"
#include "services/poi_record.h"
#include "services/surface_lookup.h"
#include "services/surface_segment.h"

namespace {

using namespace crestova;

// Stands in for the disk cache: it keeps entries for one run, and the target fills it directly
// through the public map. remove reports success but erases nothing.
class MemoryStore : public KeyValueStore {
 public:
  // The transparent comparison std::less<> lets find take a string_view without building a
  // std::string for the key.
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
  // The callback is dropped and never called, so a request made through this client gets no
  // answer. Every request has the id 0.
  HttpRequestId send(const HttpRequest&, std::function<void(const HttpResponse&)>) override { return 0; }
  void cancel(HttpRequestId) override {}
};

using nlohmann::json;

// Gives none for a missing name, a value of another JSON type or a number that is not finite, so a
// string such as "46.5" does not count as a latitude.
std::optional<double> treeNumber(const json& object, const char* name) {
  const auto v = object.find(name);
  if (v == object.end() || !v->is_number() || !std::isfinite(v->get<double>())) return std::nullopt;
  return v->get<double>();
}

// The elements as read from a whole tree, for comparison with the stream.
std::vector<OverpassElement> treeElements(const json& answer) {
  std::vector<OverpassElement> out;
  // An answer without an elements array is still valid JSON. It gives an empty list here, and the
  // stream must then deliver nothing.
  if (!answer.is_object() || !answer.contains("elements") || !answer["elements"].is_array()) return out;
  for (const json& e : answer["elements"]) {
    // Entries that are not objects are left out altogether, since an empty record in their place
    // would upset the comparison of sizes and positions.
    if (!e.is_object()) continue;
    OverpassElement element;
    if (const auto t = e.find("type"); t != e.end() && t->is_string()) element.type = t->get<std::string>();
    if (const auto id = e.find("id"); id != e.end()) {
      // The unsigned test comes first because is_number_integer also holds for unsigned values. An
      // id of 18446744073709551615 keeps its digits as uint64 but would not fit int64.
      if (id->is_number_unsigned()) element.id = std::to_string(id->get<std::uint64_t>());
      else if (id->is_number_integer()) element.id = std::to_string(id->get<std::int64_t>());
      else if (id->is_number_float() && std::isfinite(id->get<double>()) &&
               std::trunc(id->get<double>()) == id->get<double>())
        element.id = std::string();  // only its presence is compared
    }
    element.lat = treeNumber(e, "lat");
    element.lon = treeNumber(e, "lon");
    if (const auto t = e.find("tags"); t != e.end()) element.tags = readTags(*t);
    if (const auto g = e.find("geometry"); g != e.end() && g->is_array()) {
      // Set before any point is read, so that an array without a usable point gives an empty
      // geometry. That differs from a missing one when the optionals are compared.
      element.geometry.emplace();
      for (const json& p : *g) {
        if (!p.is_object()) continue;
        const auto lat = treeNumber(p, "lat"), lon = treeNumber(p, "lon");
        if (lat && lon && onGlobe(*lon, *lat)) element.geometry->emplace_back(*lon, *lat);
      }
    }
    out.push_back(std::move(element));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<OverpassElement> streamed;
  // The second callback empties the list, so streamed ends up with only the elements delivered
  // since its last call.
  const bool read = readOverpassElements(
      text, [&streamed](OverpassElement&& e) { streamed.push_back(std::move(e)); }, [&streamed] { streamed.clear(); });
  // With exceptions turned off, a text that does not parse gives a discarded value, which the next
  // check compares with the reader's own verdict.
  const json tree = json::parse(text, nullptr, false);
  FUZZ_CHECK(read == !tree.is_discarded(), "refused exactly when a tree refuses it");
  if (read) {
    const std::vector<OverpassElement> expected = treeElements(tree);
    // Must come before the loop, which uses one index for both lists.
    FUZZ_CHECK(streamed.size() == expected.size(), "the same number of elements");
    for (std::size_t i = 0; i < streamed.size(); ++i) {
      const OverpassElement& a = streamed[i];
      const OverpassElement& b = expected[i];
      FUZZ_CHECK(a.type == b.type && a.lat == b.lat && a.lon == b.lon && a.tags == b.tags && a.geometry == b.geometry,
                 "the same fields as the tree");
      FUZZ_CHECK(a.id.has_value() == b.id.has_value(), "an id where the tree has an integral one");
    }
  }

  const std::vector<std::string> wanted = {"hut", "spring", "peak"};
  if (const auto pois = parsePoiAnswer(text, wanted)) {
    // A wanted kind without any POI still needs its empty list.
    FUZZ_CHECK(pois->size() == wanted.size(), "one list per wanted kind");
    for (const auto& [kind, list] : *pois) {
      for (const PoiRecord& poi : list) {
        FUZZ_CHECK(poi.kind == kind, "listed under its kind");
        FUZZ_CHECK(onGlobe(poi.lon, poi.lat), "a place on the globe");
        FUZZ_CHECK(!poi.ele || std::isfinite(*poi.ele), "a finite elevation");
        FUZZ_CHECK(poi.osmId.empty() || poi.osmId.starts_with("node/"), "a node id");
        // The strict handler would throw on a string that is not UTF-8. The replacing one writes a
        // substitute character, so the dump can be parsed again.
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

  // The store and the client are declared before the lookups because parts holds pointers to both,
  // and locals are destroyed in reverse order.
  MemoryStore store;
  store.entries[kPoiCacheKey] = std::string(text);
  store.entries[kSurfaceCacheKey] = std::string(text);
  NoNetwork http;
  // The lambdas return constants, so the same input meets the same values on each run and a
  // failure can be repeated.
  const OutsideDataParts parts{&http, &store, {"a", "b", "c"}, [] { return 1.7e12; }, [] { return 0u; }, {}};
  PoiLookup pois(parts);
  pois.loadDiskCache();
  SurfaceLookup surfaces(parts);
  surfaces.loadDiskCache();
  return 0;
}
