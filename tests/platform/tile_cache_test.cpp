// The offline tile store and the lookup in front of the HTTP client, against the fixture server.
#include "platform/tile_cache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "platform/tile_cache_lookup.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

constexpr int kLimitMs = 60'000;  // only keeps a broken run from hanging

// The two headers are fixed, so tests can check that they come back along with the body.
CachedResponse response(std::string body, int status = 200) {
  return CachedResponse{status, {{"content-type", "image/png"}, {"etag", "\"v1\""}}, std::move(body)};
}

TEST(TileCache, StoresResponsesByExactAddressAndKeepsThemAcrossRuns) {
  QTemporaryDir dir;
  // The "nested" folder does not exist yet, so opening the cache has to create it.
  const QString path = dir.filePath("nested/crestova-tiles-v1.sqlite");
  // The explicit length of 16 matters: built from the bare literal, the string would end at the
  // first NUL, after 8 bytes.
  const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
  {
    TileCache cache(path);
    ASSERT_TRUE(cache.isOpen());
    EXPECT_EQ(cache.count(), 0);
    EXPECT_TRUE(cache.store("https://t.example/terrarium/6/33/22.png", response(binary)));
    // An empty body with status 204 is accepted as an entry. The next store reuses the address, so
    // the count below is 2, not 3.
    EXPECT_TRUE(cache.store("https://t.example/terrarium/6/33/23.png", response("", 204)));
    EXPECT_TRUE(cache.store("https://t.example/terrarium/6/33/23.png", response("again")));  // replaces
  }
  // The first cache was closed at the end of its block, so what is found from here on was read
  // from the file.
  TileCache cache(path);
  ASSERT_TRUE(cache.isOpen());
  EXPECT_EQ(cache.count(), 2);
  const auto hit = cache.find("https://t.example/terrarium/6/33/22.png");
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->status, 200);
  EXPECT_EQ(hit->body, binary);  // bytes after a NUL survive
  EXPECT_EQ(hit->headers,
            (std::map<std::string, std::string>{{"content-type", "image/png"}, {"etag", "\"v1\""}}));
  EXPECT_EQ(cache.find("https://t.example/terrarium/6/33/23.png")->body, "again");
  // Exact text: no normalisation of case, query or trailing characters.
  for (const char* other :
       {"https://t.example/terrarium/6/33/22.png?x=1", "HTTPS://t.example/terrarium/6/33/22.png",
        "https://t.example/terrarium/6/33/22.pn"}) {
    EXPECT_FALSE(cache.find(other).has_value()) << other;
    EXPECT_FALSE(cache.contains(other)) << other;
  }
  EXPECT_TRUE(cache.contains("https://t.example/terrarium/6/33/22.png"));
  // Clearing empties the store but leaves it open: the count is then 0, not the missing value that
  // a cache which failed to open gives.
  EXPECT_TRUE(cache.clear());
  EXPECT_EQ(cache.count(), 0);
  EXPECT_FALSE(cache.find("https://t.example/terrarium/6/33/22.png").has_value());
}

// A cache written before map files were kept opens with its tiles intact and keeps map files apart:
// neither counted nor found among the tiles, and cleared with them.
TEST(TileCache, AnEarlierFileKeepsItsTilesAndGainsMapFilesApart) {
  QTemporaryDir dir;
  const QString path = dir.filePath("crestova-tiles-v1.sqlite");
  {
    // Raw SQLite builds the earlier layout, with the responses table alone, so the test does not
    // depend on TileCache to produce an old file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    // The blob x'89504e47' is the four bytes 0x89, P, N, G, which the body check below expects.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE responses(url TEXT PRIMARY KEY NOT NULL, status INTEGER NOT NULL, "
                           "headers TEXT NOT NULL, body BLOB NOT NULL);"
                           "INSERT INTO responses VALUES('https://t.example/terrarium/6/33/22.png', 200, "
                           "'{\"content-type\":\"image/png\"}', x'89504e47')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before TileCache opens the same path, so the two connections never overlap.
    sqlite3_close(db);
  }
  TileCache cache(path);
  ASSERT_TRUE(cache.isOpen());
  // An empty path shows that the old file was taken over in place. Setting it aside and starting
  // afresh would lose the tile.
  EXPECT_TRUE(cache.setAsidePath().isEmpty());
  EXPECT_EQ(cache.count(), 1);
  ASSERT_TRUE(cache.find("https://t.example/terrarium/6/33/22.png"));
  EXPECT_EQ(cache.find("https://t.example/terrarium/6/33/22.png")->body, "\x89PNG");

  const std::string style = "https://t.example/styles/liberty";
  EXPECT_TRUE(cache.storeMapFile(style, response("{\"version\": 8}")));
  EXPECT_TRUE(cache.storeMapFile(style, response("{\"version\": 8, \"sources\": {}}")));  // replaces
  EXPECT_EQ(cache.count(), 1) << "map files are not tiles";
  EXPECT_FALSE(cache.find(style).has_value());
  EXPECT_FALSE(cache.contains(style));
  ASSERT_TRUE(cache.findMapFile(style).has_value());
  EXPECT_EQ(cache.findMapFile(style)->body, "{\"version\": 8, \"sources\": {}}");
  EXPECT_EQ(cache.findMapFile(style)->headers.at("etag"), "\"v1\"");
  // The separation holds in the other direction too: a stored tile is not found as a map file.
  EXPECT_FALSE(cache.findMapFile("https://t.example/terrarium/6/33/22.png").has_value());
  EXPECT_TRUE(cache.clear());
  EXPECT_EQ(cache.count(), 0);
  EXPECT_FALSE(cache.findMapFile(style).has_value());
}

// A damaged file is set aside instead (see the crash tests).
TEST(TileCache, AFileThatCannotBeOpenedFailsCleanly) {
  QTemporaryDir dir;
  // A plain file stands where the cache needs a folder, so neither the folder nor the database can
  // be created.
  QFile blocker(dir.filePath("not-a-folder"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TileCache cache(dir.filePath("not-a-folder/crestova-tiles-v1.sqlite"));
  EXPECT_FALSE(cache.isOpen());
  EXPECT_FALSE(cache.find("https://t.example/a").has_value());
  EXPECT_FALSE(cache.store("https://t.example/a", response("x")));
  // No value, rather than 0, keeps an unreadable cache distinct from an empty one.
  EXPECT_FALSE(cache.count().has_value());
  EXPECT_FALSE(cache.clear());
}

TEST(TileCacheLookup, RecognisesTileAddressesByServiceBase) {
  const auto local = ServiceHosts::underBase("http://127.0.0.1:8765");
  const auto pub = ServiceHosts::publicDefaults();
  struct Case {
    const char* url;
    // Held by reference, so local and pub must outlive the table.
    const ServiceHosts& hosts;
    bool tile;
  };
  // The false cases sit close to the true ones. "openfreemapx" and
  // "tiles.openfreemap.org.example.com" both begin with the text of a real base, so a match has to
  // end at a path boundary. Another port or another bucket on the same host is also a different
  // service.
  const Case cases[] = {
      {"http://127.0.0.1:8765/openfreemap/planet/20250101/6/33/22.pbf", local, true},
      {"http://127.0.0.1:8765/terrain/terrarium/6/33/22.png", local, true},
      // Same host, other services: not the tile cache's business.
      {"http://127.0.0.1:8765/overpass1/api/interpreter", local, false},
      {"http://127.0.0.1:8765/open-meteo/v1/forecast", local, false},
      {"http://127.0.0.1:8765/openfreemapx/6/33/22.pbf", local, false},
      {"http://127.0.0.1:8765/terrain", local, false},
      {"http://127.0.0.1:9999/terrain/terrarium/6/33/22.png", local, false},
      {"https://tiles.openfreemap.org/planet/20250101/6/33/22.pbf", pub, true},
      {"https://s3.amazonaws.com/elevation-tiles-prod/terrarium/6/33/22.png", pub, true},
      {"https://s3.amazonaws.com/other-bucket/terrarium/6/33/22.png", pub, false},
      {"https://tiles.openfreemap.org.example.com/planet/6/33/22.pbf", pub, false},
  };
  for (const auto& c : cases) EXPECT_EQ(TileCacheLookup::isTileAddress(c.url, c.hosts), c.tile) << c.url;
}

// Runs a lookup against a local fixture server whose base address also defines the tile services,
// so the server's hit counts tell whether an answer came from the network or the cache. The cache
// path lies in a fresh temporary folder, and a test that wants tiles in it must store them before
// building its lookup. The network client belongs to the fixture and so outlives the lookups that
// the tests create on top of it.
class LookupAgainstServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning()) << server_.error().toStdString();
    hosts_ = ServiceHosts::underBase(server_.baseUrl().toStdString());
    cachePath_ = dir_.filePath("crestova-tiles-v1.sqlite");
  }

  // Turns the asynchronous send into a plain call by running the event loop until the callback
  // fires. The callback writes to locals by reference, so an answer after the return would touch
  // dead variables.
  HttpResponse get(HttpClient& client, const std::string& url) {
    HttpResponse answer;
    int calls = 0;
    HttpRequest request;
    request.url = url;
    client.send(request, [&](const HttpResponse& r) {
      answer = r;
      ++calls;
    });
    // EXPECT rather than ASSERT, because the fatal form works only in functions that return void.
    EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, kLimitMs));
    QTest::qWait(50);  // a second answer would arrive here
    EXPECT_EQ(calls, 1);
    return answer;
  }

  FixtureServer server_;
  QTemporaryDir dir_;
  ServiceHosts hosts_;
  QString cachePath_;
  QtHttpClient network_{nullptr, QString()};
};

TEST_F(LookupAgainstServer, CachedTileIsServedWithoutTheNetworkAndMissingOneIsFetched) {
  const std::string cachedPath = "/terrain/terrarium/10/532/364.png";
  const std::string missingPath = "/terrain/terrarium/10/532/365.png";
  {
    // Filled and closed in its own block before the lookup opens the same file.
    TileCache cache(cachePath_);
    ASSERT_TRUE(cache.store(server_.url(cachedPath), response("stored tile")));
    // Stored, but not under a tile service: the lookup must not answer it.
    ASSERT_TRUE(cache.store(server_.url("/test/bytes"), response("stale")));
  }
  TileCacheLookup lookup(network_, cachePath_, hosts_);

  const auto cached = get(lookup, server_.url(cachedPath));
  EXPECT_EQ(cached.outcome, HttpOutcome::Completed);
  EXPECT_EQ(cached.status, 200);
  EXPECT_EQ(cached.body, "stored tile");
  EXPECT_EQ(cached.headers.at("etag"), "\"v1\"");
  EXPECT_TRUE(cached.fromCache);
  // The body alone could have come from anywhere; zero hits prove that the server was not asked.
  EXPECT_EQ(server_.hits(cachedPath), 0);

  const auto fetched = get(lookup, server_.url(missingPath));
  EXPECT_TRUE(fetched.ok());
  EXPECT_EQ(fetched.body.substr(0, 4), "\x89PNG");
  EXPECT_EQ(server_.hits(missingPath), 1);

  // The cache holds "stale" for this address, yet 256 bytes arrive from the server: the address
  // check decides before any stored entry can count.
  const auto other = get(lookup, server_.url("/test/bytes"));
  EXPECT_TRUE(other.ok());
  EXPECT_EQ(other.body.size(), 256u);
  EXPECT_EQ(server_.hits("/test/bytes"), 1);

  // Ordinary traffic is never added to the offline cache.
  TileCache cache(cachePath_);
  EXPECT_FALSE(cache.contains(server_.url(missingPath)));
}

TEST_F(LookupAgainstServer, ABrokenCacheFallsThroughToTheNetwork) {
  const std::string path = "/terrain/terrarium/9/266/182.png";
  // Two kinds of failure: a folder where SQLite needs a file, and a file whose bytes are no SQLite
  // database.
  for (const bool directory : {true, false}) {
    SCOPED_TRACE(directory ? "cache path is a folder" : "cache file is garbage");
    const QString broken = dir_.filePath(directory ? "folder.sqlite" : "garbage.sqlite");
    if (directory) {
      ASSERT_TRUE(QDir().mkpath(broken));
    } else {
      // Declared inside this branch so that it is closed, and its bytes written out, before the
      // lookup opens the path.
      QFile file(broken);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(QByteArray(4096, '\x7f'));
    }
    // Both passes request the same path from the same server, so the count is compared with its
    // value before the pass: 0 to 1, then 1 to 2.
    const int before = server_.hits(path);
    TileCacheLookup lookup(network_, broken, hosts_);
    const auto answer = get(lookup, server_.url(path));
    EXPECT_TRUE(answer.ok());
    EXPECT_FALSE(answer.fromCache);
    EXPECT_EQ(server_.hits(path), before + 1);
  }
}

TEST_F(LookupAgainstServer, CancelAnswersOnceWithCancelled) {
  TileCacheLookup lookup(network_, cachePath_, hosts_);
  // One address belongs to a tile service and misses the empty cache, the other bypasses the
  // cache. Cancelling must behave alike on both routes.
  for (const std::string path : {"/terrain/terrarium/8/133/91.png", "/test/delay/2000"}) {
    SCOPED_TRACE(path);
    std::vector<HttpOutcome> outcomes;
    HttpRequest request;
    request.url = server_.url(path);
    const auto id = lookup.send(request, [&](const HttpResponse& r) { outcomes.push_back(r.outcome); });
    lookup.cancel(id);
    EXPECT_TRUE(outcomes.empty());  // later, never inside cancel()
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outcomes.empty(); }, kLimitMs));
    // Leaves time for a late second answer, which would make the list below longer than one entry.
    QTest::qWait(100);
    EXPECT_EQ(outcomes, std::vector<HttpOutcome>{HttpOutcome::Cancelled});
  }
}

}  // namespace
}  // namespace crestova
