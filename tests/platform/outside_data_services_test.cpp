// The outside data lookups on the real Qt network stack against the fixture server's Overpass and
// Open-Meteo stand-ins, with failing endpoints provoked on real sockets.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>

#include "core/prefs/memory_key_value_store.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "services/forecast_client.h"
#include "services/poi_lookup.h"
#include "services/service_hosts.h"
#include "services/surface_lookup.h"

namespace crestova {
namespace {

using testing_support::closedLoopbackPort;
using testing_support::FixtureServer;
using testing_support::MemoryKeyValueStore;

// Only keeps a broken lookup from hanging the run; nothing is timed.
constexpr int kWaitLimitMs = 120'000;

// The demo trek's box.
const Bounds kTrek{6.538967, 45.847543, 6.663079, 46.132840};

// Makes a callback call look blocking: start gets a callback that fills result, and a nested event
// loop runs until it is filled. The answer is nullopt when nothing came within kWaitLimitMs, which
// callers can tell apart from a lookup that answered with an empty list.
template <typename T>
std::optional<T> waitFor(const std::function<void(std::function<void(T)>)>& start) {
  std::optional<T> result;
  start([&result](T value) { result = std::move(value); });
  QEventLoop loop;
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
  guard.start(kWaitLimitMs);
  // The callback stores the value without touching the loop, so a 5 ms poll is what notices it and
  // ends the wait.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (result) loop.quit();
  });
  poll.start(5);
  // An answer given while start was still running is already in result, and the loop is not
  // entered.
  if (!result) loop.exec();
  return result;
}

class OutsideDataServicesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.error().toStdString(); }

  // Lookups built here share the fixture's client and store, so what one saves another can load.
  // The first function gives 1.7e12 at every call; the last hands out draw and then adds one, so a
  // test chooses the first value by setting draw.
  OutsideDataParts parts(std::array<std::string, 3> endpoints) {
    return {&client, &store, std::move(endpoints), [] { return 1.7e12; }, [this] { return draw++; }};
  }
  std::vector<PoiRecord> fetchPois(PoiLookup& lookup, std::vector<std::string> kinds) {
    const auto pois = waitFor<std::vector<PoiRecord>>(
        [&](std::function<void(std::vector<PoiRecord>)> done) { lookup.fetchPois(kTrek, kinds, std::move(done)); });
    EXPECT_TRUE(pois) << "no answer";
    return pois.value_or(std::vector<PoiRecord>{});
  }
  std::string refused() const { return "http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/api/interpreter"; }

  FixtureServer server;
  QtHttpClient client{nullptr, QString()};
  MemoryKeyValueStore store;
  std::uint32_t draw = 0;
  // Built from the server's address, so server has to stay declared above it.
  const ServiceHosts hosts = ServiceHosts::underBase(server.baseUrl().toStdString());
};

TEST_F(OutsideDataServicesTest, FallsOverThroughRefusedServerErrorAndNonJsonToTheGoodEndpoint) {
  const std::string good = hosts.overpass[2];
  // Hits are counted by path, so the base address is cut off the front.
  const std::string goodPath = good.substr(server.baseUrl().size());
  const std::vector<std::array<std::string, 3>> sets = {
      {refused(), server.url("/test/status/500"), good},
      {server.url("/test/status/200"), refused(), good},  // "status 200" is no JSON
  };
  int goodHits = 0;
  for (const auto& endpoints : sets) {
    // Start values 0, 1 and 2 give the lookup different draws over the same endpoints; the good
    // one must answer in each case.
    for (std::uint32_t seed = 0; seed < 3; ++seed) {
      draw = seed;
      // A new lookup per round, without loadDiskCache, so pois from the round before do not stand
      // in for a request.
      PoiLookup lookup(parts(endpoints));
      const auto pois = fetchPois(lookup, {"hut", "peak"});
      ASSERT_FALSE(pois.empty());
      EXPECT_EQ(pois.front().kind, "hut");
      EXPECT_TRUE(pois.front().name && pois.front().name->starts_with("Refuge du "));
      // Both kinds come with a single request: the total goes from 1 to 6 over two sets of three
      // rounds.
      EXPECT_EQ(server.hits(goodPath), ++goodHits);
    }
  }
}

TEST_F(OutsideDataServicesTest, EveryEndpointFailingGivesTheCachedKindsAndNoSecondRequest) {
  PoiLookup good(parts(hosts.overpass));
  const auto huts = fetchPois(good, {"hut"});
  ASSERT_FALSE(huts.empty());

  // A lookup whose memory holds the huts (from the disk entry just written), then every endpoint fails.
  PoiLookup lookup(parts({refused(), server.url("/test/status/500"), server.url("/test/status/200")}));
  // Has to come before the fetch: this lookup has fetched nothing itself, so the huts can come
  // only from what good left in the store.
  lookup.loadDiskCache();
  const auto first = fetchPois(lookup, {"spring", "hut"});
  EXPECT_EQ(first, huts);
  EXPECT_EQ(server.hits("/test/status/500"), 1);
  EXPECT_EQ(server.hits("/test/status/200"), 1);
  EXPECT_EQ(fetchPois(lookup, {"spring", "hut"}), huts);
  EXPECT_EQ(server.hits("/test/status/500"), 1);
}

TEST_F(OutsideDataServicesTest, SummitsAreNamedAndCarryTheirHeights) {
  PoiLookup lookup(parts(hosts.overpass));
  const auto peaks = fetchPois(lookup, {"peak"});
  ASSERT_FALSE(peaks.empty());
  for (const PoiRecord& peak : peaks) {
    EXPECT_TRUE(peak.name) << peak.osmId;
    ASSERT_TRUE(peak.ele) << peak.osmId;
    // A peak with ele 4000 has priority -4000, so a higher summit gets the lower number.
    EXPECT_EQ(peak.priority, -*peak.ele);
    EXPECT_TRUE(peak.osmId.starts_with("node/"));
  }
}

TEST_F(OutsideDataServicesTest, SurfacesAlongTheTrekComeInSeveralCategories) {
  SurfaceLookup lookup(parts(hosts.overpass));
  const auto ways = waitFor<std::vector<SurfaceSegment>>(
      [&](std::function<void(std::vector<SurfaceSegment>)> done) { lookup.fetchSurfaces(kTrek, std::move(done)); });
  ASSERT_TRUE(ways);
  std::set<std::string> categories;
  for (const SurfaceSegment& way : *ways) {
    EXPECT_GE(way.line.size(), 2u);
    categories.insert(way.category);
  }
  EXPECT_TRUE(categories.contains("paved"));
  EXPECT_GE(categories.size(), 3u);
  EXPECT_TRUE(store.entries.contains(kSurfaceCacheKey));
}

TEST_F(OutsideDataServicesTest, ForecastOfEightDaysAndAFailedAnswerTriedAgain) {
  ForecastClient forecast(client, hosts.openMeteo, [] { return 1.7e12; });
  const auto days = waitFor<std::vector<ForecastDay>>(
      [&](std::function<void(std::vector<ForecastDay>)> done) { forecast.fetchForecast(45.99, 6.6, 8, std::move(done)); });
  ASSERT_TRUE(days);
  ASSERT_EQ(days->size(), 8u);
  for (const ForecastDay& day : *days) {
    // The temperatures are optionals, so this asks for presence: a maximum of 0 passes.
    EXPECT_TRUE(day.code && day.tempMaxC && day.tempMinC && day.precipitationMm && day.windMaxKmh);
    EXPECT_GE(*day.tempMaxC, *day.tempMinC);
  }

  ForecastClient broken(client, server.url("/test/status/500"), [] { return 1.7e12; });
  // A failure comes as an answer with an empty list, not as silence. The count of 1 and then 2
  // shows that it is not kept and repeated to the second caller.
  for (int press = 1; press <= 2; ++press) {
    const auto none = waitFor<std::vector<ForecastDay>>(
        [&](std::function<void(std::vector<ForecastDay>)> done) { broken.fetchForecast(45.99, 6.6, 8, std::move(done)); });
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(server.hits("/test/status/500/v1/forecast"), press);
  }
}

}  // namespace
}  // namespace crestova
