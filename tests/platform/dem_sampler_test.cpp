/*
 * Checks how DemSampler fetches terrain tiles and reads heights from them. elevation() never
 * waits: a call for a tile not yet loaded returns nothing and sends a request, and a later call
 * gives the height once the answer is in. Most tests play the network and the clock themselves,
 * answering requests by their index in FakeHttp::sent. The last two use a real client and a local
 * server, and have to run the event loop for answers to arrive.
 */
#include "platform/dem_sampler.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <vector>

#include "core/geo/lng_lat.h"
#include "core/geo/tile_math.h"
#include "core/services/service_hosts.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"

namespace crestova {
namespace {

// Time moves only when a test changes it, so waits of half a minute are tested without sleeping.
class FakeClock : public MonotonicClock {
 public:
  double nowMs() const override { return now; }
  double now = 1000;
};

// Keeps the requests; the test answers them when it wants, as the network would later.
class FakeHttp : public HttpClient {
 public:
  struct Sent {
    HttpRequestId id;
    std::string url;
    std::function<void(const HttpResponse&)> done;
  };

  // The callback is stored and not called here, so no answer arrives inside the elevation() call
  // that asked for it. Ids start at 1, which makes the first request index 0 with id 1.
  HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override {
    sent.push_back({nextId, request.url, std::move(done)});
    return nextId++;
  }
  // Only notes the id. The callback stays in `sent`, so a test can still deliver an answer after
  // its request was cancelled.
  void cancel(HttpRequestId id) override { cancelled.push_back(id); }

  // An HTTP error is a completed request too: 404 and 500 come through here, while fail() stands
  // for a request that got no response.
  void answer(std::size_t index, int status, std::string body) {
    HttpResponse r;
    r.outcome = HttpOutcome::Completed;
    r.status = status;
    r.body = std::move(body);
    sent.at(index).done(r);
  }
  void fail(std::size_t index) {
    HttpResponse r;
    r.outcome = HttpOutcome::NetworkError;
    r.error = "connection refused";
    sent.at(index).done(r);
  }

  std::vector<Sent> sent;
  std::vector<HttpRequestId> cancelled;
  HttpRequestId nextId = 1;
};

// A tile whose height rises 3 m per pixel east and 5 m per pixel south from 1000.25 m.
double syntheticHeight(int x, int y) { return 1000.25 + 3 * x + 5 * y; }

// Writes heights in the Terrarium encoding, red * 256 + green + blue / 256 - 32768. Pixel (10, 20)
// is 1130.25 m high, so v is 33898.25 and the colour (132, 106, 64). PNG is lossless, so these
// bytes come back unchanged.
std::string terrariumPng(int size = 256) {
  QImage image(size, size, QImage::Format_RGB32);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double v = syntheticHeight(x, y) + 32768;
      const int r = static_cast<int>(v / 256);
      const int g = static_cast<int>(v) % 256;
      // Every synthetic height ends in .25, so blue is 64 throughout and rounding cannot reach
      // 256, which would not fit in the byte.
      const int b = static_cast<int>(std::round((v - std::floor(v)) * 256));
      image.setPixel(x, y, qRgb(r, g, b));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

// The point at pixel (px, py) of a tile, in 256-pixel units.
LngLat pointInTile(const TileId& tile, double px, double py) {
  // Adds the pixel as a fraction of the tile: px = 128 gives tile.x + 0.5, the middle.
  return {tileXToLon(tile.x + px / 256, tile.z), tileYToLat(tile.y + py / 256, tile.z)};
}

// Zoom, column, row. Samplers made without a zoom option ask at zoom 12, so tests that use this
// tile with such a sampler depend on that default.
const TileId kTile{12, 2125, 1442};

class DemSamplerTest : public testing::Test {
 protected:
  FakeHttp http;
  FakeClock clock;
  std::string url(const TileId& t) {
    return "http://dem.test/terrain/terrarium/" + std::to_string(t.z) + "/" + std::to_string(t.x) + "/" +
           std::to_string(t.y) + ".png";
  }
  // Goes through longitude and latitude, so the sampler has to find the tile and the pixel itself.
  std::optional<double> at(DemSampler& dem, const TileId& tile, double px, double py) {
    const LngLat p = pointInTile(tile, px, py);
    return dem.elevation(p.lon, p.lat);
  }
};

TEST(Terrarium, DecodesHeights) {
  EXPECT_EQ(DemSampler::terrariumHeight(128, 0, 0), 0);
  EXPECT_EQ(DemSampler::terrariumHeight(0, 0, 0), -32768);
  // 131 * 256 + 232 + 64 / 256 = 33768.25, less 32768.
  EXPECT_EQ(DemSampler::terrariumHeight(131, 232, 64), 1000.25);
}

TEST_F(DemSamplerTest, NoValueUntilTheTileArrivesThenBilinearHeights) {
  DemSampler dem(http, clock, "http://dem.test/terrain");
  EXPECT_FALSE(at(dem, kTile, 10.5, 20.5));
  EXPECT_FALSE(at(dem, kTile, 200, 100));  // same tile: asked for once
  ASSERT_EQ(http.sent.size(), 1u);
  EXPECT_EQ(http.sent[0].url, url(kTile));

  http.answer(0, 200, terrariumPng());
  struct Case {
    double px, py, expected;
  };
  // Pixel centres lie at .5, so half a pixel comes off before interpolating: (10.75, 21.25) is
  // 10.25 across and 20.75 down, giving 1000.25 + 30.75 + 103.75 = 1134.75. Near the rim there is
  // no neighbour to blend with, and the edge pixel counts alone.
  for (const Case& c : {
           Case{10.5, 20.5, syntheticHeight(10, 20)},                                  // a pixel centre
           Case{11.0, 20.5, (syntheticHeight(10, 20) + syntheticHeight(11, 20)) / 2},  // between two
           Case{10.75, 21.25, 1000.25 + 3 * 10.25 + 5 * 20.75},                        // inside four
           Case{0.1, 0.1, syntheticHeight(0, 0)},  // outer half pixel: the edge value
           Case{255.9, 255.9, syntheticHeight(255, 255)},
       }) {
    const auto h = at(dem, kTile, c.px, c.py);
    ASSERT_TRUE(h) << c.px << "," << c.py;
    EXPECT_NEAR(*h, c.expected, 1e-3) << c.px << "," << c.py;
  }
  EXPECT_EQ(http.sent.size(), 1u);
}

TEST_F(DemSamplerTest, AppliesTheExaggeration) {
  DemSampler dem(http, clock, "http://dem.test/terrain");
  dem.setExaggeration(1.6);
  at(dem, kTile, 10.5, 20.5);
  http.answer(0, 200, terrariumPng());
  EXPECT_NEAR(*at(dem, kTile, 10.5, 20.5), syntheticHeight(10, 20) * 1.6, 1e-3);
}

TEST_F(DemSamplerTest, ReadsLargerTilesAtTheSamePlaces) {
  DemSampler dem(http, clock, "http://dem.test/terrain");
  at(dem, kTile, 0, 0);
  // The heights rise per image pixel, so the larger tile reads 1268.25 at this point. Treating it
  // as 256 pixels wide would pick other pixels.
  http.answer(0, 200, terrariumPng(512));
  // Pixel centre (21, 41) of a 512 tile is at (10.75, 20.75) in 256 units.
  EXPECT_NEAR(*at(dem, kTile, 10.75, 20.75), syntheticHeight(21, 41), 1e-3);
}

TEST_F(DemSamplerTest, SamplesAtTheChosenZoomAtMostFourteen) {
  // Zoom 18 is asked for, but the request has to name the zoom 14 tile.
  DemSampler fine(http, clock, "http://dem.test/terrain", {.zoom = 18});
  fine.elevation(6.85, 45.9);
  const TilePoint p = tilePointAt(6.85, 45.9, 14);
  ASSERT_EQ(http.sent.size(), 1u);
  EXPECT_EQ(http.sent[0].url, url(p.tile));
}

struct FailureCase {
  const char* name;
  std::function<void(FakeHttp&)> answer;
};

class DemSamplerFailures : public DemSamplerTest, public testing::WithParamInterface<FailureCase> {};

// A failed tile is remembered with its time: calls during the next 30 seconds send nothing, and
// the first one after that asks again.
TEST_P(DemSamplerFailures, FailedTileGivesNoValueAndWaitsBeforeAskingAgain) {
  DemSampler dem(http, clock, "http://dem.test/terrain");
  at(dem, kTile, 10, 10);
  GetParam().answer(http);
  for (int k = 0; k < 100; ++k) EXPECT_FALSE(at(dem, kTile, 10, 10));
  clock.now += 29'000;
  EXPECT_FALSE(at(dem, kTile, 10, 10));
  EXPECT_EQ(http.sent.size(), 1u) << GetParam().name;
  // Makes exactly 30,000 ms since the failure, so the limit itself already counts as over. The
  // next call still returns nothing, but it sends the second request.
  clock.now += 1'000;
  EXPECT_FALSE(at(dem, kTile, 10, 10));
  ASSERT_EQ(http.sent.size(), 2u) << GetParam().name;
  http.answer(1, 200, terrariumPng());
  EXPECT_TRUE(at(dem, kTile, 10, 10));
}

// Five ways to end up without a usable tile. The last two come with status 200, so the status
// alone does not decide.
INSTANTIATE_TEST_SUITE_P(
    Cases, DemSamplerFailures,
    testing::Values(FailureCase{"not found", [](FakeHttp& h) { h.answer(0, 404, "no tile"); }},
                    FailureCase{"server error", [](FakeHttp& h) { h.answer(0, 500, ""); }},
                    FailureCase{"network", [](FakeHttp& h) { h.fail(0); }},
                    FailureCase{"not an image", [](FakeHttp& h) { h.answer(0, 200, "<html>oops</html>"); }},
                    FailureCase{"not square",
                                [](FakeHttp& h) {
                                  // This image decodes without trouble, which leaves its shape as
                                  // the only reason to refuse it.
                                  QImage image(256, 128, QImage::Format_RGB32);
                                  image.fill(Qt::black);
                                  QByteArray bytes;
                                  QBuffer buffer(&bytes);
                                  buffer.open(QIODevice::WriteOnly);
                                  image.save(&buffer, "PNG");
                                  h.answer(0, 200, bytes.toStdString());
                                }}),
    [](const testing::TestParamInfo<FailureCase>& info) {
      std::string name = info.param.name;
      // Test names may not contain spaces: "not found" becomes "not_found".
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

TEST_F(DemSamplerTest, KeepsOnlyTheMostRecentlyUsedTiles) {
  DemSampler dem(http, clock, "http://dem.test/terrain", {.maxTiles = 2});
  const TileId a = kTile;
  const TileId b{12, kTile.x + 1, kTile.y};
  const TileId c{12, kTile.x + 2, kTile.y};
  at(dem, a, 100, 100);
  http.answer(0, 200, terrariumPng());
  at(dem, b, 100, 100);
  http.answer(1, 200, terrariumPng());
  // This read decides the outcome: it leaves b as the least recently used, so c pushes b out.
  // Dropping by load order would lose a instead.
  EXPECT_TRUE(at(dem, a, 100, 100));  // a is now the more recent one
  at(dem, c, 100, 100);
  http.answer(2, 200, terrariumPng());
  EXPECT_EQ(dem.loadedTileCount(), 2u);

  EXPECT_TRUE(at(dem, a, 100, 100));
  EXPECT_TRUE(at(dem, c, 100, 100));
  EXPECT_FALSE(at(dem, b, 100, 100));  // dropped: asked for again
  ASSERT_EQ(http.sent.size(), 4u);
  EXPECT_EQ(http.sent[3].url, url(b));
}

TEST_F(DemSamplerTest, AnswersAfterTheSamplerIsGoneAreIgnored) {
  // The next sampler takes the same storage: an answer that kept the old sampler's address would
  // land in the new one.
  std::optional<DemSampler> dem;
  dem.emplace(http, clock, "http://dem.test/terrain");
  const DemSampler* first = &*dem;
  at(*dem, kTile, 10, 10);
  dem.reset();
  // Destroying the sampler cancels the request it was still waiting for.
  EXPECT_EQ(http.cancelled, (std::vector<HttpRequestId>{http.sent[0].id}));

  dem.emplace(http, clock, "http://dem.test/terrain");
  // If the storage differed, the late answer below would prove nothing.
  ASSERT_EQ(&*dem, first);
  EXPECT_FALSE(at(*dem, kTile, 10, 10));
  ASSERT_EQ(http.sent.size(), 2u);      // the same tile, asked for anew
  http.answer(0, 200, terrariumPng());  // the old sampler's answer, after all
  EXPECT_EQ(dem->loadedTileCount(), 0u);
  EXPECT_FALSE(at(*dem, kTile, 10, 10));
  EXPECT_EQ(http.sent.size(), 2u);  // still waiting for its own answer

  http.answer(1, 200, terrariumPng());
  EXPECT_EQ(dem->loadedTileCount(), 1u);
  EXPECT_TRUE(at(*dem, kTile, 10, 10));
}

TEST_F(DemSamplerTest, PointsOutsideTheWorldStillFindATile) {
  DemSampler dem(http, clock, "http://dem.test/terrain");
  // The longitude wraps, 366.85 - 360 = 6.85, and the latitude, beyond the edge of Web Mercator
  // near 85 degrees, is held to the top row, 0. The column does not depend on latitude, so the
  // expected one can be computed at 45.
  EXPECT_FALSE(dem.elevation(366.85, 89.9));
  // NaN belongs to no tile: still one request afterwards.
  EXPECT_FALSE(dem.elevation(std::nan(""), 45));
  ASSERT_EQ(http.sent.size(), 1u);
  EXPECT_EQ(http.sent[0].url, url({12, tilePointAt(6.85, 45, 12).tile.x, 0}));
}

// Real tiles from the fixture server through the real HTTP client.
class DemSamplerOnFixtureServer : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    ASSERT_TRUE(cacheDir.isValid());
  }

  // Spins the event loop until the sampler answers; the deadline only guards against a hang.
  std::optional<double> waitForElevation(DemSampler& dem, double lon, double lat) {
    const QDeadlineTimer deadline(60'000);
    while (!deadline.hasExpired()) {
      if (const auto h = dem.elevation(lon, lat)) return h;
      // Network answers are delivered by the event loop, so without this the loop would only run
      // into its deadline.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return std::nullopt;
  }

  testing_support::FixtureServer server;
  QTemporaryDir cacheDir;
  SteadyMonotonicClock clock;
};

TEST_F(DemSamplerOnFixtureServer, ReadsTheSyntheticMountains) {
  // Declared before the sampler and so destroyed after it: the sampler may still cancel requests
  // through it on its way out.
  QtHttpClient http(nullptr, cacheDir.path());
  DemSampler dem(http, clock, ServiceHosts::underBase(server.baseUrl().toStdString()).terrain);
  EXPECT_FALSE(dem.elevation(6.85, 45.90));
  const auto peakArea = waitForElevation(dem, 6.85, 45.90);
  ASSERT_TRUE(peakArea);
  // Wide limits, yet a forgotten offset of 32768 would fall outside them.
  EXPECT_GT(*peakArea, 200);
  EXPECT_LT(*peakArea, 6000);

  // Relief: heights across a few kilometres are not all the same.
  std::vector<double> heights;
  // Five points from 6.80 to 6.90 degrees east, nearly 8 km at this latitude.
  for (int k = 0; k < 5; ++k) {
    const auto h = waitForElevation(dem, 6.80 + 0.025 * k, 45.88);
    ASSERT_TRUE(h);
    heights.push_back(*h);
  }
  EXPECT_GT(
      *std::max_element(heights.begin(), heights.end()) - *std::min_element(heights.begin(), heights.end()),
      10);

  // The tile is already loaded, and the very next read is doubled: the factor is applied on
  // reading, not stored with the heights.
  dem.setExaggeration(2);
  EXPECT_NEAR(*dem.elevation(6.85, 45.90), *peakArea * 2, 1e-6);
}

TEST_F(DemSamplerOnFixtureServer, MissingTilesAreNotAskedForAgainAndAgain) {
  QtHttpClient http(nullptr, QString());
  const std::string base = server.url("/no-such-terrain");
  DemSampler dem(http, clock, base);
  const TileId tile = tilePointAt(6.85, 45.90, 12).tile;
  const std::string path =
      "/no-such-terrain/terrarium/12/" + std::to_string(tile.x) + "/" + std::to_string(tile.y) + ".png";
  const QDeadlineTimer deadline(60'000);
  // Runs until the server has counted the first request. elevation() sends it, and the event loop
  // carries it out.
  while (server.hits(path) < 1 && !deadline.hasExpired()) {
    EXPECT_FALSE(dem.elevation(6.85, 45.90));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Let the answer arrive, then keep asking as a camera would, frame after frame.
  for (int k = 0; k < 50; ++k) {
    // These rounds take around half a second, far less than the 30 second wait after a failure, so
    // the real clock cannot bring a second request.
    EXPECT_FALSE(dem.elevation(6.85, 45.90));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_EQ(server.hits(path), 1);
}

}  // namespace
}  // namespace crestova
