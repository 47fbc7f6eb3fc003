// The hike library on its real resource folder and the trail API of the fixture server; the offline
// download into the real SQLite tile cache, and that cache surviving a kill in the middle of writing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "platform/resource_library_files.h"
#include "platform/tile_cache.h"
#include "platform/tile_cache_store.h"
#include "scene/base_styles.h"
#include "scene/terrain_layers.h"
#include "services/hike_library.h"
#include "services/layered_library_files.h"
#include "services/offline_map_files.h"
#include "services/offline_tiles.h"
#include "platform/tile_cache_lookup.h"
#include "services/service_hosts.h"
#include "track/track_reader.h"
#include "track/track_stats.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

constexpr int kLimitMs = 120'000;  // only keeps a broken run from hanging

template <typename T>
T waitFor(const std::function<void(std::function<void(const T&)>)>& call) {
  std::optional<T> result;
  call([&](const T& value) { result = value; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kLimitMs));
  return result.value_or(T{});
}

TEST(ShippedLibrary, EveryHikeOfTheCatalogueReadsAsATrack) {
  ResourceLibraryFiles files;
  QtHttpClient network(nullptr, QString());
  HikeLibrary library(files, network, "http://127.0.0.1:1");
  const ManifestOutcome manifest = waitFor<ManifestOutcome>([&](auto done) { library.loadLibraryManifest(done); });
  ASSERT_TRUE(manifest.ok()) << manifest.error;
  ASSERT_EQ(manifest.value->hikes.size(), 68u);
  for (const HikeEntry& hike : manifest.value->hikes) {
    SCOPED_TRACE(hike.id);
    EXPECT_EQ(hike.source, "local");
    const GpxOutcome gpx = waitFor<GpxOutcome>([&](auto done) { library.loadLibraryHikeGpx(hike, done); });
    ASSERT_TRUE(gpx.ok()) << gpx.error;
    EXPECT_GE(readTrackText(*gpx.value, hike.name).track.coordinates.size(), 2u);
  }
}

TEST(ShippedLibrary, PathsOutsideTheFolderAreNotRead) {
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("library");
  std::ofstream((dir.path() + "/secret.gpx").toStdString()) << "<gpx/>";
  std::ofstream((dir.path() + "/library/ok.gpx").toStdString()) << "<gpx/>";
  ResourceLibraryFiles files(dir.filePath("library"));
  for (const auto& [path, readable] : std::vector<std::pair<std::string, bool>>{
           {"ok.gpx", true}, {"../secret.gpx", false}, {"sub/../../secret.gpx", false},
           {(dir.path() + "/secret.gpx").toStdString(), false}, {"", false}}) {
    SCOPED_TRACE(path);
    const auto result = waitFor<LibraryFiles::Result>([&](auto done) { files.read(path, done); });
    EXPECT_EQ(result.text.has_value(), readable);
    if (!readable) {
      EXPECT_EQ(result.status, 404);
    }
  }
}

class AgainstFixtureServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning()) << server_.error().toStdString();
    hosts_ = ServiceHosts::underBase(server_.baseUrl().toStdString());
  }
  FixtureServer server_;
  ServiceHosts hosts_;
  QtHttpClient network_{nullptr, QString()};
  QTemporaryDir dir_;
};

TEST_F(AgainstFixtureServer, TrailApiHikesLoadAndAFailingOneSaysItsStatus) {
  ResourceLibraryFiles files;
  HikeLibrary library(files, network_, hosts_.traileasy);
  HikeEntry hike;
  hike.name = "Ridge";
  hike.source = "traileasy";
  hike.slug = "fixture-ridge-walk";
  const GpxOutcome gpx = waitFor<GpxOutcome>([&](auto done) { library.loadLibraryHikeGpx(hike, done); });
  ASSERT_TRUE(gpx.ok()) << gpx.error;
  const Track track = readTrackText(*gpx.value, "Ridge").track;
  EXPECT_GT(track.coordinates.size(), 100u);
  EXPECT_EQ(track.name, "Ridge walk of the Aiguillette");
  EXPECT_GT(track.coordinates[track.coordinates.size() / 2].ele.value_or(0), 500.0);
  hike.slug = "http-500";
  const GpxOutcome failed = waitFor<GpxOutcome>([&](auto done) { library.loadLibraryHikeGpx(hike, done); });
  EXPECT_EQ(failed.error, "Traileasy returned HTTP 500");
}

// The demo's catalogue laid over the shipped one, both from the executable's resources: the trail API
// hikes join the local ones, and each loads from the fixture server as the track its card describes.
TEST_F(AgainstFixtureServer, TheDemoTrailHikesJoinTheShippedOnesAndLoadAsTheirCardsSay) {
  ResourceLibraryFiles shipped, demo(QString::fromLatin1(ResourceLibraryFiles::kDemo));
  LayeredLibraryFiles files(shipped, demo);
  HikeLibrary library(files, network_, hosts_.traileasy);
  const ManifestOutcome manifest = waitFor<ManifestOutcome>([&](auto done) { library.loadLibraryManifest(done); });
  ASSERT_TRUE(manifest.ok()) << manifest.error;
  std::vector<const HikeEntry*> remote;
  std::size_t local = 0;
  for (const HikeEntry& hike : manifest.value->hikes) {
    if (hike.source == "traileasy") remote.push_back(&hike);
    local += hike.source == "local" ? 1 : 0;
  }
  EXPECT_EQ(local, 68u);
  ASSERT_EQ(remote.size(), 3u);
  for (const HikeEntry* hike : remote) {
    SCOPED_TRACE(hike->id);
    EXPECT_EQ(countryFlag(*manifest.value, hike->country), "🇫🇷");
    EXPECT_FALSE(hike->region.empty());
    EXPECT_NE(difficultyLabel(*manifest.value, hike->difficulty), hike->difficulty) << "no label";
    const GpxOutcome gpx = waitFor<GpxOutcome>([&](auto done) { library.loadLibraryHikeGpx(*hike, done); });
    ASSERT_TRUE(gpx.ok()) << gpx.error;
    const TrackStats stats = computeTrackStats(readTrackText(*gpx.value, hike->name).track);
    EXPECT_NEAR(stats.distanceMeters, hike->distanceMeters, 0.1);
    ASSERT_TRUE(hike->elevationGainMeters.has_value());
    EXPECT_NEAR(stats.gainMeters, *hike->elevationGainMeters, 0.5);
  }
  // Still the shipped tracks behind the local hikes.
  const auto first = std::find_if(manifest.value->hikes.begin(), manifest.value->hikes.end(),
                                  [](const HikeEntry& h) { return h.source == "local"; });
  const GpxOutcome gpx = waitFor<GpxOutcome>([&](auto done) { library.loadLibraryHikeGpx(*first, done); });
  EXPECT_TRUE(gpx.ok()) << gpx.error;
}

// The day hike's area over the fixture world with the real zoom ranges: the real style, the real tile
// templates and the real cache.
TEST_F(AgainstFixtureServer, ADownloadFillsTheCacheAndASecondRunAsksNothing) {
  TileCacheStore store(dir_.filePath("tiles.sqlite"));
  const Bounds dayHike{6.74768, 46.085404, 6.821253, 46.098621};
  const OfflinePlan plan = waitFor<OfflinePlan>([&](auto done) {
    planOfflineTiles(network_, dayHike, styleUrlFor("liberty", hosts_), done);
  });
  // The fixture's styles draw their base map from GeoJSON, so the plan may hold only terrain tiles.
  ASSERT_GT(plan.estimatedTiles, 0);
  const auto addresses = offlineTileAddresses(plan, terrainTileTemplate(hosts_));
  ASSERT_EQ(static_cast<std::int64_t>(addresses.size()), plan.estimatedTiles);
  auto run = [&] {
    std::vector<OfflineProgress> reports;
    std::optional<std::optional<OfflineProgress>> result;
    OfflineDownload download({&network_, &store, [](std::function<void()> task) { QTimer::singleShot(0, task); }},
                             addresses, [&](const OfflineProgress& p) { reports.push_back(p); },
                             [&](std::optional<OfflineProgress> p) { result = p; });
    download.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, kLimitMs));
    return result.value_or(std::nullopt);
  };
  const auto first = run();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->total, plan.estimatedTiles);
  EXPECT_EQ(first->fetched + first->failed, first->total);
  EXPECT_EQ(store.count(), first->fetched);
  const std::string lastTile = addresses.back().substr(server_.baseUrl().size());
  const int demHits = server_.hits(lastTile);
  ASSERT_GE(demHits, 1);
  const auto second = run();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->fetched, first->fetched);
  EXPECT_EQ(server_.hits(lastTile), demHits);
  TileCache cache(dir_.filePath("tiles.sqlite"));
  const auto stored = cache.find(addresses.back());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->status, 200);
  EXPECT_EQ(stored->body.substr(1, 3), "PNG");
}

// What the map asks for after a preparation, with the fixture server stopped: the style, its GeoJSON
// layers, the glyphs of the application's labels and the terrain tiles of the area all come from the
// cache; while the server runs, the style files still come from it.
TEST_F(AgainstFixtureServer, APreparedAreaIsAnsweredFromTheCacheOnceTheServerIsGone) {
  const QString path = dir_.filePath("crestova-tiles-v1.sqlite");
  TileCacheStore store(path);
  const Bounds dayHike{6.74768, 46.085404, 6.821253, 46.098621};
  const std::string styleUrl = styleUrlFor("liberty", hosts_);
  const OfflinePlan plan =
      waitFor<OfflinePlan>([&](auto done) { planOfflineTiles(network_, dayHike, styleUrl, done); });
  const auto addresses = offlineTileAddresses(plan, terrainTileTemplate(hosts_));
  ASSERT_FALSE(addresses.empty());

  std::optional<OfflineFilesResult> files;
  OfflineMapFiles run(network_, store, styleUrl, applicationLabelLayers(), [&](OfflineFilesResult r) { files = r; });
  run.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return files.has_value(); }, kLimitMs));
  // The style, its three GeoJSON layers, and the ranges of the two fonts of the application's labels.
  const auto expectedFiles = static_cast<std::int64_t>(1 + 3 + 2 * kOfflineGlyphRangeStarts.size());
  EXPECT_EQ(*files, (OfflineFilesResult{expectedFiles, 0}));
  std::optional<std::optional<OfflineProgress>> tiles;
  OfflineDownload download({&network_, &store, [](std::function<void()> task) { QTimer::singleShot(0, task); }},
                           addresses, nullptr, [&](std::optional<OfflineProgress> p) { tiles = p; });
  download.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tiles.has_value(); }, kLimitMs));
  ASSERT_TRUE(*tiles);
  EXPECT_EQ((*tiles)->failed, 0);
  EXPECT_EQ(store.count(), static_cast<std::int64_t>(addresses.size())) << "only tiles are counted";
  std::printf("day hike offline: %zu tiles and %lld map files, %lld bytes on disk\n", addresses.size(),
              static_cast<long long>(files->stored), static_cast<long long>(QFileInfo(path).size() +
                                                                             QFileInfo(path + "-wal").size()));

  TileCacheLookup lookup(network_, path, hosts_);
  auto get = [&](const std::string& url) {
    return waitFor<HttpResponse>([&](auto done) {
      HttpRequest request;
      request.url = url;
      lookup.send(request, done);
    });
  };
  const std::string stylePath = styleUrl.substr(server_.baseUrl().size());
  const int styleHits = server_.hits(stylePath);
  const HttpResponse live = get(styleUrl);
  EXPECT_TRUE(live.ok());
  EXPECT_FALSE(live.fromCache) << "the network first for the style";
  EXPECT_EQ(server_.hits(stylePath), styleHits + 1);

  server_.stop();
  const std::string glyphs = hosts_.openFreeMap + "/fonts/Noto%20Sans%20Bold/0-255.pbf";
  for (const std::string& url : {styleUrl, hosts_.openFreeMap + "/data/landcover.geojson",
                                 hosts_.openFreeMap + "/data/water.geojson", hosts_.openFreeMap + "/data/roads.geojson",
                                 glyphs, addresses.front(), addresses.back()}) {
    SCOPED_TRACE(url);
    const HttpResponse cached = get(url);
    EXPECT_TRUE(cached.ok()) << cached.error;
    EXPECT_TRUE(cached.fromCache);
    EXPECT_FALSE(cached.body.empty());
  }
  const auto style = nlohmann::json::parse(get(styleUrl).body, nullptr, false);
  ASSERT_TRUE(style.is_object());
  EXPECT_EQ(style["sources"]["water"]["data"], hosts_.openFreeMap + "/data/water.geojson");
  // Outside the prepared area, and files that were never kept, fail as the network does.
  for (const std::string& url : {fillTileTemplate(terrainTileTemplate(hosts_), 12, 0, 0),
                                 hosts_.openFreeMap + "/fonts/Noto%20Sans%20Bold/9984-10239.pbf",
                                 hosts_.openFreeMap + "/styles/dark"}) {
    SCOPED_TRACE(url);
    const HttpResponse missing = get(url);
    EXPECT_EQ(missing.outcome, HttpOutcome::NetworkError);
  }
}

// A writer killed in the middle of storing tiles leaves a cache that opens, passes SQLite's integrity
// check, and holds only whole responses: each body is exactly what was stored under its address.
TEST(TileCacheCrash, AKillMidWriteLeavesWholeEntriesOnly) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tiles.sqlite");
  auto bodyFor = [](int i) { return std::string(200'000 + i, static_cast<char>('a' + i % 26)); };
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TileCache cache(path);
    for (int i = 0;; ++i) {
      CachedResponse r{200, {{"content-type", "image/png"}}, bodyFor(i)};
      cache.store("http://t/" + std::to_string(i), r);
    }
  }
  // Let it write for a while, then kill it without warning.
  for (int tries = 0; tries < 200; ++tries) {
    usleep(20'000);
    TileCache probe(path);
    if (probe.isOpen() && probe.count().value_or(0) > 20) break;
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
  sqlite3_stmt* check = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
  sqlite3_finalize(check);
  sqlite3_close(db);

  TileCache cache(path);
  ASSERT_TRUE(cache.isOpen());
  const std::int64_t count = cache.count().value_or(-1);
  EXPECT_GT(count, 20);
  for (int i = 0; i < count; ++i) {
    const auto stored = cache.find("http://t/" + std::to_string(i));
    ASSERT_TRUE(stored) << i;
    EXPECT_EQ(stored->body, bodyFor(i)) << i;
  }
  EXPECT_FALSE(cache.find("http://t/" + std::to_string(count)));
}

}  // namespace
}  // namespace crestova
