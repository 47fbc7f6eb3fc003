/*
 * Follows surface data from tag to map: a tag gives a category, a category a colour, an answer a
 * list of ways, and SurfaceLookup fetches and caches those ways by box. The lookup tests drive it
 * with a fake HTTP client, a store in memory and a clock held in a local variable. A new
 * SurfaceLookup over the same store plays the part of a restart, and it must load the disk cache
 * before it can use it.
 */
#include <gtest/gtest.h>

#include "core/prefs/memory_key_value_store.h"
#include "core/services/fake_http_client.h"
#include "geo/lookup_box.h"
#include "scene/outside_data_layers.h"
#include "services/overpass_query.h"
#include "services/surface_lookup.h"

namespace crestova {
namespace {

using nlohmann::json;
using testing_support::FakeHttpClient;
using testing_support::MemoryKeyValueStore;

TEST(SurfaceCategory, ByLowerCaseTag) {
  // Case is ignored but the tag is matched whole: "concrete:plates" is not cut at the colon and
  // falls to other.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Asphalt", "paved"}, {"pebblestone", "gravel"}, {"concrete:plates", "other"}, {"fine_gravel", "compacted"},
      {"GROUND", "dirt"},   {"grass", "grass"},        {"sand", "sand"},            {"wood_planks", "wood"},
      {"", "other"}};
  for (const auto& [tag, category] : cases) EXPECT_EQ(surfaceCategory(tag), category) << tag;
  EXPECT_EQ(surfaceColour("paved"), "#94a3b8");
  EXPECT_EQ(surfaceColour("other"), "#64748b");
  EXPECT_EQ(surfaceColour("nonsense"), "#64748b");
}

TEST(SurfaceAnswer, KeepsWaysWithSurfaceAndTwoPoints) {
  // Only the first way is kept. The second has one point, the third no surface tag, and the fourth
  // has four entries of which just one is a usable position, so it too falls short of two points.
  const auto ways = parseSurfaceAnswer(R"({"elements":[
    {"type":"way","tags":{"highway":"track","surface":"Asphalt","name":"Road"},"geometry":[{"lat":45,"lon":6},{"lat":45.1,"lon":6.1}]},
    {"type":"way","tags":{"highway":"path","surface":"dirt"},"geometry":[{"lat":45,"lon":6}]},
    {"type":"way","tags":{"highway":"path"},"geometry":[{"lat":45,"lon":6},{"lat":45.1,"lon":6.1}]},
    {"type":"way","tags":{"highway":"path","surface":"dirt"},"geometry":[{"lat":45,"lon":6},null,{"lat":"x","lon":6},{"lat":1e300,"lon":6}]},
    {"type":"node","tags":{"surface":"dirt"}},
    7
  ]})");
  ASSERT_TRUE(ways);
  ASSERT_EQ(ways->size(), 1u);
  EXPECT_EQ((*ways)[0].category, "paved");
  EXPECT_EQ((*ways)[0].surface, "Asphalt");
  EXPECT_EQ((*ways)[0].name, "Road");
  EXPECT_EQ(surfaceFromFeature(json::parse(surfaceFeature((*ways)[0]).dump())), (*ways)[0]);
  EXPECT_FALSE(parseSurfaceAnswer("<xml/>"));
}

TEST(SurfaceLayer, ColourMatchUnderTheTrack) {
  const json layer = scene::surfaceLayer();
  // A match expression holds its name, the input, then pairs of label and colour, and last the
  // fallback. Index 2 is therefore the first label, 3 its colour, and the last item the colour for
  // any other category.
  EXPECT_EQ(layer["paint"]["line-color"][0], "match");
  EXPECT_EQ(layer["paint"]["line-color"][2], "paved");
  EXPECT_EQ(layer["paint"]["line-color"][3], "#94a3b8");
  EXPECT_EQ(layer["paint"]["line-color"].back(), "#64748b");
  EXPECT_EQ(layer["paint"]["line-width"], json::parse(R"(["interpolate",["linear"],["zoom"],10,1.5,14,3.5,18,6])"));
  EXPECT_EQ(layer["paint"]["line-opacity"], 0.65);
}

TEST(SurfaceLookup, SameTrackWithinSevenDaysAfterRestartMakesNoRequest) {
  FakeHttpClient http;
  MemoryKeyValueStore store;
  double now = 1'700'000'000'000;
  // The clock lambda captures now by reference, so changing now moves the time for lookups already
  // built from these parts.
  const OutsideDataParts parts{&http, &store, {"http://a", "http://b", "http://c"}, [&] { return now; }, [] { return 0u; }};
  http.answer = [](const HttpRequest&) {
    return FakeHttpClient::ok(
        R"({"elements":[{"type":"way","tags":{"highway":"track","surface":"gravel"},"geometry":[{"lat":45,"lon":6},{"lat":45.1,"lon":6.1}]}]})");
  };
  const Bounds box{6, 45, 6.2, 45.2};
  // The callback writes into a local, so the answer has to arrive during runPending, before the
  // return.
  auto fetch = [&](SurfaceLookup& lookup) {
    std::vector<SurfaceSegment> out;
    lookup.fetchSurfaces(box, [&](std::vector<SurfaceSegment> s) { out = std::move(s); });
    http.runPending();
    return out;
  };
  {
    SurfaceLookup lookup(parts);
    EXPECT_EQ(fetch(lookup).size(), 1u);
    ASSERT_EQ(http.requests.size(), 1u);
    // The query covers the padded box, not the one asked for.
    EXPECT_EQ(http.requests[0].body, overpassFormBody(surfaceQuery(padBounds(box, 1))));
  }
  // One millisecond short of 604,800,000 ms, the entry still counts as fresh. The step of 1
  // further down reaches exactly seven days, and then it is stale.
  now += 7 * 24 * 3600 * 1000.0 - 1;
  {
    SurfaceLookup lookup(parts);
    lookup.loadDiskCache();
    EXPECT_EQ(fetch(lookup).size(), 1u);
    EXPECT_EQ(http.requests.size(), 1u);
  }
  now += 1;
  {
    SurfaceLookup lookup(parts);
    lookup.loadDiskCache();
    http.answer = [](const HttpRequest&) { return FakeHttpClient::status(503); };
    EXPECT_TRUE(fetch(lookup).empty());
    // One earlier request plus one to each of the three servers makes four. The stale entry is not
    // used as a substitute when all of them fail.
    EXPECT_EQ(http.requests.size(), 4u);
    EXPECT_TRUE(fetch(lookup).empty());
    // The clock has not moved since the failure, and the repeated call gives an empty result
    // without asking any server again.
    EXPECT_EQ(http.requests.size(), 4u);
  }
}

TEST(SurfaceLookup, KeepsTwelveBoxesOnDisk) {
  FakeHttpClient http;
  MemoryKeyValueStore store;
  double now = 1000;
  const OutsideDataParts parts{&http, &store, {"http://a", "http://b", "http://c"}, [&] { return now; }, [] { return 0u; }};
  http.answer = [](const HttpRequest&) { return FakeHttpClient::ok(R"({"elements":[]})"); };
  SurfaceLookup lookup(parts);
  for (int i = 0; i < 13; ++i) {
    // Gives each box its own time, so it is clear which entry is the oldest when the thirteenth
    // arrives.
    now += 1;
    lookup.fetchSurfaces({6.0 + i, 45, 6.1 + i, 45.1}, [](std::vector<SurfaceSegment>) {});
    http.runPending();
  }
  const json disk = json::parse(store.entries.at(kSurfaceCacheKey));
  EXPECT_EQ(disk.size(), 12u);
  // Entries are keyed by the padded box; a key made from the plain box would be absent anyway and
  // prove nothing.
  EXPECT_FALSE(disk.contains(boxKey(padBounds({6.0, 45, 6.1, 45.1}, 1))));
}

}  // namespace
}  // namespace crestova
