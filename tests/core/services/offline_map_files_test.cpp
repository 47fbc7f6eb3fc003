/*
 * Covers finding and keeping the files a map style needs besides its tiles. styleFileAddresses
 * goes through the style and the application's own label layers and lists tile descriptions,
 * GeoJSON data, sprites and glyph ranges; smaller helpers fill in and escape single addresses.
 * OfflineMapFiles fetches the style by itself first, takes the list from its text, and then
 * requests the files with a limit on how many are under way. The result comes through a callback
 * once nothing is pending, also after a cancel.
 */
#include "services/offline_map_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/services/service_fakes.h"
#include "services/offline_tiles.h"

namespace crestova {
namespace {

using nlohmann::json;
using testing_support::FakeHttpClient;

// Keeps tiles and map files in separate maps, so a test can tell which of the two store calls was
// used. contains() and count() look at the tiles alone.
class MapFileStore : public OfflineTileStore {
 public:
  // std::less<> lets find() take a string_view directly, without building a std::string for the
  // lookup.
  std::map<std::string, std::string, std::less<>> tiles;
  std::map<std::string, std::string, std::less<>> mapFiles;
  bool isOpen() override { return true; }
  bool contains(std::string_view url) override { return tiles.find(url) != tiles.end(); }
  bool store(std::string_view url, const HttpResponse& r) override {
    tiles[std::string(url)] = r.body;
    return true;
  }
  bool storeMapFile(std::string_view url, const HttpResponse& r) override {
    mapFiles[std::string(url)] = r.body;
    return true;
  }
  std::optional<std::int64_t> count() override { return static_cast<std::int64_t>(tiles.size()); }
  bool clear() override {
    tiles.clear();
    mapFiles.clear();
    return true;
  }
};

// A range covers 256 characters and is named by its first and last: a start of 0 gives 0-255, and
// 256 gives 256-511.
std::vector<std::string> glyphs(const std::string& base, const std::string& stack) {
  std::vector<std::string> all;
  for (int start : kOfflineGlyphRangeStarts) {
    all.push_back(base + "/fonts/" + stack + "/" + std::to_string(start) + "-" + std::to_string(start + 255) +
                  ".pbf");
  }
  return all;
}

// A style as OpenFreeMap writes it, with the other forms the renderer accepts.
constexpr const char* kStyle = R"({
  "version": 8,
  "sources": {
    "openmaptiles": {"type": "vector", "url": "https://t.example/planet"},
    "ne": {"type": "raster", "url": "https://t.example/ne2"},
    "again": {"type": "vector", "url": "https://t.example/planet"},
    "dem": {"type": "raster-dem", "tiles": ["https://dem.example/{z}/{x}/{y}.png"]},
    "lakes": {"type": "geojson", "data": "https://t.example/data/lakes.geojson"},
    "inline": {"type": "geojson", "data": {"type": "FeatureCollection", "features": []}}
  },
  "sprite": "https://t.example/sprites/ofm?v=2",
  "glyphs": "https://t.example/fonts/{fontstack}/{range}.pbf",
  "layers": [
    {"id": "water", "type": "fill", "source": "openmaptiles", "layout": {"text-font": ["Not A Label"]}},
    {"id": "place", "type": "symbol", "source": "openmaptiles",
     "layout": {"text-field": "{name}", "text-font": ["Noto Sans Bold"]}},
    {"id": "poi", "type": "symbol", "source": "openmaptiles",
     "layout": {"text-field": "{name}", "text-font": ["step", ["zoom"], ["literal", ["Noto Sans Regular"]], 12,
                                                       ["literal", ["Noto Sans Italic", "Arial"]]]}},
    {"id": "icons", "type": "symbol", "source": "openmaptiles", "layout": {"icon-image": "dot"}},
    {"id": "plain", "type": "symbol", "source": "openmaptiles", "layout": {"text-field": "{ref}"}}
  ]
})";

// The planet address stands twice in the style but once in the result. dem carries its tiles
// inline and so has no description to fetch, and inline GeoJSON needs no file. The water layer is
// a fill and icons has no text-field, so neither asks for fonts, while plain has text but names no
// font and gets the default stack.
TEST(OfflineMapFiles, AStyleLeadsToItsDescriptionsDataSpritesAndTheGlyphsOfItsLabels) {
  // Repeats a stack the style already has, so it adds no glyphs; the next label brings a new font.
  const json appLabel = {
      {"id", "km"}, {"type", "symbol"}, {"layout", {{"text-field", "5"}, {"text-font", {"Noto Sans Bold"}}}}};
  const json appLabel2 = {
      {"id", "wpt"}, {"type", "symbol"}, {"layout", {{"text-field", "x"}, {"text-font", {"Extra Font"}}}}};
  const auto addresses = styleFileAddresses(kStyle, {appLabel, appLabel2});
  // Sources come in the order of the document. The sprite's ?v=2 has to stay at the end, so
  // density and extension go in before it.
  std::vector<std::string> expected = {
      "https://t.example/planet",
      "https://t.example/ne2",
      "https://t.example/data/lakes.geojson",
      "https://t.example/sprites/ofm.json?v=2",
      "https://t.example/sprites/ofm.png?v=2",
      "https://t.example/sprites/ofm@2x.json?v=2",
      "https://t.example/sprites/ofm@2x.png?v=2",
  };
  // The style's stacks first, in order, then the application's that are new; spaces as sent.
  for (const char* stack : {"Noto%20Sans%20Bold", "Noto%20Sans%20Regular", "Noto%20Sans%20Italic,Arial",
                            "Open%20Sans%20Regular,Arial%20Unicode%20MS%20Regular", "Extra%20Font"}) {
    for (const auto& address : glyphs("https://t.example", stack)) expected.push_back(address);
  }
  EXPECT_EQ(addresses, expected);
}

TEST(OfflineMapFiles, SpritesGivenAsAListAndStylesWithoutGlyphs) {
  // A sprite gives four files: an index and an image, each in normal and double density. The label
  // layer adds nothing, since the style has no glyphs address to fill in.
  const auto addresses = styleFileAddresses(
      R"({"sources": {}, "sprite": [{"id": "a", "url": "https://s/a"}, {"id": "b", "url": "https://s/b"}],
          "layers": [{"id": "l", "type": "symbol", "layout": {"text-field": "x"}}]})",
      {});
  EXPECT_EQ(addresses, (std::vector<std::string>{"https://s/a.json", "https://s/a.png", "https://s/a@2x.json",
                                                 "https://s/a@2x.png", "https://s/b.json", "https://s/b.png",
                                                 "https://s/b@2x.json", "https://s/b@2x.png"}));
  // From no text at all to valid JSON whose members have the wrong types; each must give an empty
  // list rather than throw.
  for (const char* bad :
       {"", "not json", "[1, 2]", R"({"sources": 3, "sprite": 4, "glyphs": 5, "layers": 6})",
        R"({"sources": {"a": 1, "b": {"type": "vector", "url": 7}}, "sprite": [1, {"url": 2}]})"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(styleFileAddresses(bad, {}).empty());
  }
}

TEST(OfflineMapFiles, AddressesAreFilledAsTheRendererAsksForThem) {
  EXPECT_EQ(spriteFileAddress("https://s/sprites/ofm", "@2x", ".png"), "https://s/sprites/ofm@2x.png");
  EXPECT_EQ(spriteFileAddress("https://s/x#f", "", ".json"), "https://s/x.json#f");
  // The filled address still has its space; escaping is left to asRequested.
  EXPECT_EQ(glyphRangeAddress("https://g/{fontstack}/{range}.pbf", "A B,C", 256),
            "https://g/A B,C/256-511.pbf");
  EXPECT_EQ(asRequested("https://g/A B,C/256-511.pbf"), "https://g/A%20B,C/256-511.pbf");
  // An existing %20 is not escaped again, which would give %2520, so an address that is already
  // escaped passes through unchanged.
  EXPECT_EQ(asRequested("https://g/A%20B/0-255.pbf"), "https://g/A%20B/0-255.pbf");
  EXPECT_EQ(asRequested("  "), "%20%20");
}

TEST(OfflineMapFiles, TheApplicationsOwnLabelsNeedItsTwoFonts) {
  const auto stacks = labelFontStacks(applicationLabelLayers());
  EXPECT_EQ(stacks, (std::vector<std::string>{"Noto Sans Regular", "Noto Sans Bold"}));
}

TEST(OfflineMapFiles, KeepsTheStyleAndItsFilesAndCountsWhatFailed) {
  FakeHttpClient http;
  MapFileStore store;
  const std::string styleUrl = "https://t.example/styles/liberty";
  http.answers[styleUrl] = FakeHttpClient::ok(kStyle);
  const auto files = styleFileAddresses(kStyle, {});
  // Seven addresses plus the glyphs of four stacks. The limit checked below can only be reached if
  // there are enough files to fill it.
  ASSERT_GT(files.size(), 20u);
  for (const auto& address : files) http.answers[address] = FakeHttpClient::ok("file " + address);
  http.answers.erase("https://t.example/ne2");  // 404
  std::optional<OfflineFilesResult> result;
  OfflineMapFiles run(http, store, styleUrl, {}, [&](OfflineFilesResult r) { result = r; });
  run.start();
  // The other addresses are known only once the style has been read, so nothing else can be asked
  // for yet.
  ASSERT_EQ(http.pendingCount(), 1u);  // the style alone first
  ASSERT_TRUE(http.deliverOne());
  EXPECT_EQ(http.pendingCount(), static_cast<std::size_t>(kOfflineConcurrency));
  while (http.deliverOne()) EXPECT_LE(http.pendingCount(), static_cast<std::size_t>(kOfflineConcurrency));
  ASSERT_TRUE(result);
  // With N files one fails, but the style itself counts as stored: 1 + (N - 1) = N stored, and 1
  // failed.
  EXPECT_EQ(*result, (OfflineFilesResult{static_cast<std::int64_t>(files.size()), 1}));
  EXPECT_EQ(store.mapFiles.size(), files.size());
  EXPECT_EQ(store.mapFiles[styleUrl], kStyle);
  EXPECT_EQ(store.mapFiles.count("https://t.example/ne2"), 0u);
  EXPECT_EQ(store.mapFiles["https://t.example/planet"], "file https://t.example/planet");
  // Everything went through storeMapFile, so the tile count is not inflated by styles, sprites or
  // glyphs.
  EXPECT_TRUE(store.tiles.empty());
}

TEST(OfflineMapFiles, AStyleThatFailsEndsTheRunAndACancelStopsIt) {
  FakeHttpClient http;
  MapFileStore store;
  std::optional<OfflineFilesResult> result;
  {
    // Without its style a run has no addresses to go on with, so it ends with 0 stored and 1
    // failed, the style itself.
    OfflineMapFiles run(http, store, "https://t.example/down", {}, [&](OfflineFilesResult r) { result = r; });
    run.start();
    http.runPending();
  }
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, (OfflineFilesResult{0, 1}));

  const std::string styleUrl = "https://t.example/styles/liberty";
  http.answers[styleUrl] = FakeHttpClient::ok(kStyle);
  // Cleared because the first run has filled it; the check after cancel() would otherwise see that
  // old result.
  result.reset();
  OfflineMapFiles run(http, store, styleUrl, {}, [&](OfflineFilesResult r) { result = r; });
  run.start();
  ASSERT_TRUE(http.deliverOne());
  const std::size_t sent = http.requests.size();
  // Cancelling does not report at once: requests already sent are waited for, and the callback
  // runs after the last of them.
  run.cancel();
  EXPECT_FALSE(result) << "answers still under way";
  http.runPending();
  EXPECT_EQ(http.requests.size(), sent) << "nothing asked after the cancel";
  ASSERT_TRUE(result);
  EXPECT_EQ(result->stored, 1);  // the style
  EXPECT_EQ(result->failed, 0);  // cancelled requests are not failures
}

}  // namespace
}  // namespace crestova
