/*
 * Tests the path from a map area to tiles in the cache. makeOfflinePlan pads the box and counts
 * its tiles for the templates that findStyleTemplates reads from a style, and offlineTileAddresses
 * turns the plan into a flat list. OfflineDownload works through such a list with up to twelve
 * requests at a time, skips what the store already has and reports progress along the way. Its end
 * comes through a second callback, which also tells a store that could not be opened from a
 * finished run.
 */
#include "services/offline_tiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "core/services/service_fakes.h"
#include "i18n/translate.h"

namespace crestova {
namespace {

using testing_support::FakeHttpClient;

// An in-memory cache whose failures can be set: addresses in refused are not written, and open =
// false stands for a cache that cannot be opened.
class MemoryTileStore : public OfflineTileStore {
 public:
  bool open = true;
  std::map<std::string, HttpResponse, std::less<>> entries;
  std::map<std::string, HttpResponse, std::less<>> mapFiles;
  std::set<std::string, std::less<>> refused;
  int lookups = 0;
  bool isOpen() override { return open; }
  bool contains(std::string_view url) override {
    ++lookups;
    return entries.find(url) != entries.end();
  }
  bool store(std::string_view url, const HttpResponse& response) override {
    if (refused.count(url) > 0) return false;
    entries.insert_or_assign(std::string(url), response);
    return true;
  }
  bool storeMapFile(std::string_view url, const HttpResponse& response) override {
    if (refused.count(url) > 0) return false;
    mapFiles.insert_or_assign(std::string(url), response);
    return true;
  }
  std::optional<std::int64_t> count() override {
    if (!open) return std::nullopt;
    return static_cast<std::int64_t>(entries.size());
  }
  bool clear() override {
    entries.clear();
    return true;
  }
};

// West, south, east, north, in degrees.
const Bounds kAlps{6.0, 45.0, 6.1, 45.1};

TEST(OfflineTiles, PlansTheVectorAndTerrainTilesOfThePaddedBox) {
  const OfflinePlan plan = makeOfflinePlan(kAlps, {"v/{z}/{x}/{y}.pbf"});
  const std::int64_t perZoom[] = {2, 2, 2, 2, 4, 4, 9, 25};
  for (int z = 6; z <= 13; ++z) EXPECT_EQ(tileRangeAt(plan.bbox, z).count(), perZoom[z - 6]) << "zoom " << z;
  EXPECT_EQ(countTiles(plan.bbox, 6, 13), 50);
  EXPECT_EQ(countTiles(plan.bbox, 6, 12), 25);
  // 50 vector tiles over zooms 6 to 13 plus 25 terrain tiles over zooms 6 to 12.
  EXPECT_EQ(plan.estimatedTiles, 75);
  EXPECT_EQ(offlineSizeMb(plan.estimatedTiles), 2);
  // The padding is 2 km at 111 km per degree. A degree of longitude is shortened by the cosine of
  // the middle latitude, 45.05, so the south edge moves by about 0.018 degrees and the west edge
  // by about 0.026.
  EXPECT_NEAR(plan.bbox.south, 45.0 - 2.0 / 111.0, 1e-12);
  EXPECT_NEAR(plan.bbox.west, 6.0 - 2.0 / (111.0 * std::cos(45.05 * 3.14159265358979323846 / 180.0)), 1e-12);
  // Two templates double the vector part.
  EXPECT_EQ(makeOfflinePlan(kAlps, {"a/{z}/{x}/{y}", "b/{z}/{x}/{y}"}).estimatedTiles, 125);
  // Without vector templates the terrain part remains, so the plan is smaller but not empty.
  EXPECT_EQ(makeOfflinePlan(kAlps, {}).estimatedTiles, 25);
}

TEST(OfflineTiles, TheQuestionGivesTheSizeAndLessThanOneMegabyteForAFewTiles) {
  struct Case {
    const char* language;
    std::int64_t tiles;
    const char* question;
  };
  // The step lies between 20 and 21 tiles: 20 still count as less than a megabyte, 21 already as
  // one.
  for (const Case& c : {
           Case{"en", 0, "About 0 tiles will be downloaded (< 1 MB). Continue?"},
           Case{"en", 20, "About 20 tiles will be downloaded (< 1 MB). Continue?"},
           Case{"en", 21, "About 21 tiles will be downloaded (~1 MB). Continue?"},
           Case{"en", 75, "About 75 tiles will be downloaded (~2 MB). Continue?"},
           Case{"fr", 8, "Environ 8 tuiles vont être téléchargées (< 1 Mo). Continuer ?"},
       }) {
    i18n::setCurrentLanguage(c.language);
    EXPECT_EQ(offlineConfirmation(c.tiles), c.question) << c.language << " " << c.tiles;
  }
  // The language outlives this test, so it is put back after the French case.
  i18n::setCurrentLanguage("en");
}

TEST(OfflineTiles, ABoxPastTheDateLineIsClampedNotWrapped) {
  const Bounds box = padOfflineBounds({179.99, -16.9, 179.999, -16.8});
  // Padding takes the east edge from 179.999 to about 180.018. Without this check the loop could
  // pass on a box that does not cross the line at all.
  ASSERT_GT(box.east, 180.0);
  for (int z : {6, 10, 13}) {
    const TileRange r = tileRangeAt(box, z);
    // The last column at this zoom, for example 63 at zoom 6.
    EXPECT_EQ(r.x1, (1 << z) - 1);
    EXPECT_LE(r.x0, r.x1);
  }
}

TEST(OfflineTiles, AddressesComeInZoomColumnRowTemplateOrderThenTerrain) {
  OfflinePlan zooms;
  // One zoom for each part keeps the list short: 25 tiles at zoom 13 for two templates and 2
  // terrain tiles at zoom 6 make 52 addresses.
  zooms.vectorMinZ = zooms.vectorMaxZ = 13;
  zooms.demMinZ = zooms.demMaxZ = 6;
  const OfflinePlan plan = makeOfflinePlan(kAlps, {"a/{z}/{x}/{y}", "b/{z}/{x}/{y}?{z}"}, zooms);
  const auto addresses = offlineTileAddresses(plan, "t/{z}/{x}/{y}.png");
  ASSERT_EQ(static_cast<std::int64_t>(addresses.size()), plan.estimatedTiles);
  const TileRange r = tileRangeAt(plan.bbox, 13);
  EXPECT_EQ(addresses[0], "a/13/" + std::to_string(r.x0) + "/" + std::to_string(r.y0));
  EXPECT_EQ(addresses[1],
            "b/13/" + std::to_string(r.x0) + "/" + std::to_string(r.y0) + "?{z}");  // first only
  // Both templates of a tile come before the next tile, and the row moves on before the column
  // does.
  EXPECT_EQ(addresses[2], "a/13/" + std::to_string(r.x0) + "/" + std::to_string(r.y0 + 1));
  // At zoom 6 the padded box covers column 33, rows 22 and 23, so this is the last terrain tile.
  EXPECT_EQ(addresses.back(), "t/6/33/23.png");
}

TEST(OfflineTiles, StyleTemplatesFollowTheDocumentAndResolveTileDescriptions) {
  FakeHttpClient http;
  // z-first stands before a-second, an order that a JSON object with sorted keys would lose. It
  // also needs a second request for its tile description, yet its template must still come first.
  // The source whose description is missing is passed over without losing the others.
  http.answers["http://s/style.json"] = FakeHttpClient::ok(R"({"sources": {
      "z-first": {"type": "vector", "url": "http://s/tiles.json"},
      "a-second": {"type": "raster", "tiles": ["r/{z}/{x}/{y}.png", "r2/{z}/{x}/{y}.png"]},
      "geo": {"type": "geojson", "data": "x"},
      "broken": {"type": "vector", "url": "http://s/missing.json"},
      "dem": {"type": "raster-dem", "tiles": []}}})");
  http.answers["http://s/tiles.json"] = FakeHttpClient::ok(R"({"tiles": ["v/{z}/{x}/{y}.pbf"]})");
  std::optional<std::vector<std::string>> found;
  findStyleTemplates(http, "http://s/style.json", [&](std::vector<std::string> t) { found = std::move(t); });
  http.runPending();
  ASSERT_TRUE(found);
  EXPECT_EQ(*found,
            (std::vector<std::string>{"v/{z}/{x}/{y}.pbf", "r/{z}/{x}/{y}.png", "r2/{z}/{x}/{y}.png"}));

  std::optional<OfflinePlan> plan;
  // A style that cannot be fetched does not stop the plan from arriving.
  planOfflineTiles(http, kAlps, "http://s/gone.json", [&](OfflinePlan p) { plan = std::move(p); });
  http.runPending();
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->vectorTemplates.empty());
  EXPECT_EQ(plan->estimatedTiles, 25);  // terrain only
}

class OfflineDownloadTest : public ::testing::Test {
 protected:
  FakeHttpClient http;
  MemoryTileStore store;
  std::vector<OfflineProgress> reports;
  // The outer optional is empty until the end callback has run; the inner one is empty when the
  // run failed as a whole. Tests therefore check result before *result.
  std::optional<std::optional<OfflineProgress>> result;
  std::unique_ptr<OfflineDownload> make(std::vector<std::string> addresses) {
    return std::make_unique<OfflineDownload>(
        OfflineDownload::Parts{&http, &store, nullptr}, std::move(addresses),
        [this](const OfflineProgress& p) { reports.push_back(p); },
        [this](std::optional<OfflineProgress> p) { result = p; });
  }
  static std::vector<std::string> tiles(int n) {
    std::vector<std::string> list;
    for (int i = 0; i < n; ++i) list.push_back("http://t/" + std::to_string(i));
    return list;
  }
};

TEST_F(OfflineDownloadTest, TwelveAtOnceAndEveryTileCounted) {
  for (int i = 0; i < 30; ++i) http.answers["http://t/" + std::to_string(i)] = FakeHttpClient::ok("tile");
  http.answers["http://t/7"] = FakeHttpClient::status(404);
  // Tile 7 fails at the server and tile 8 when it is written. Both count as failed, so 28 done and
  // 2 failed make up the 30.
  store.refused.insert("http://t/8");
  auto run = make(tiles(30));
  run->start();
  EXPECT_EQ(http.pendingCount(), 12u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (OfflineProgress{0, 30, 0}));
  while (http.deliverOne()) EXPECT_LE(http.pendingCount(), 12u);
  ASSERT_TRUE(result && *result);
  EXPECT_EQ(**result, (OfflineProgress{28, 30, 2}));
  EXPECT_EQ(reports.size(), 31u);  // the first report, then one per tile
  EXPECT_EQ(store.entries.size(), 28u);
  EXPECT_EQ(store.entries["http://t/3"].body, "tile");
}

TEST_F(OfflineDownloadTest, ASecondRunFetchesNothingAlreadyCached) {
  for (const auto& t : tiles(20)) http.answers[t] = FakeHttpClient::ok("x");
  auto first = make(tiles(20));
  first->start();
  http.runPending();
  const std::size_t requests = http.requests.size();
  result.reset();
  auto second = make(tiles(20));
  // No runPending() follows: with every tile found in the store, the run ends inside start(), and
  // cached tiles count as done.
  second->start();
  EXPECT_EQ(http.requests.size(), requests);
  ASSERT_TRUE(result && *result);
  EXPECT_EQ(**result, (OfflineProgress{20, 20, 0}));
}

TEST_F(OfflineDownloadTest, CancellingStopsTheWorkersAndCountsRequestsUnderWayAsFailed) {
  auto run = make(tiles(100));
  run->start();
  run->cancel();
  http.runPending();
  ASSERT_TRUE(result && *result);
  // The 12 requests under way count as failed; the 88 tiles not yet asked for count as neither
  // done nor failed.
  EXPECT_EQ(**result, (OfflineProgress{0, 100, 12}));
  EXPECT_EQ(http.requests.size(), 12u);
}

TEST_F(OfflineDownloadTest, ACacheThatCannotOpenFailsTheWholeRun) {
  store.open = false;
  auto run = make(tiles(5));
  run->start();
  // The callback has run but carries no figures, unlike a run in which single tiles failed.
  ASSERT_TRUE(result);
  EXPECT_FALSE(*result);
  EXPECT_TRUE(http.requests.empty());
}

TEST_F(OfflineDownloadTest, AnEmptyPlanEndsAtOnce) {
  auto run = make({});
  // There is no answer to wait for, so start() itself has to end the run.
  run->start();
  ASSERT_TRUE(result && *result);
  EXPECT_EQ(**result, (OfflineProgress{0, 0, 0}));
}

}  // namespace
}  // namespace crestova
