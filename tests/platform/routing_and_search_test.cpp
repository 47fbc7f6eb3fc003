// The BRouter client and the Photon geocoder on the real HTTP client, against the fixture server.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <optional>

#include "geo/haversine.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "services/brouter_client.h"
#include "services/photon_geocoder.h"
#include "services/service_hosts.h"
#include "support/wait_until.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

using testing_support::waitUntil;

// Every test gets a fresh server and HTTP client. A server that did not start fails SetUp, and
// gtest then skips the test body.
class ServicesOverLoopback : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.isRunning()) << server.error().toStdString(); }
  ServiceHosts hosts() const { return ServiceHosts::underBase(server.baseUrl().toStdString()); }
  // Turns the callback API into a plain return value by serving events until the outcome is set.
  // On a timeout the EXPECT records the failure and a default RoutingError comes back, so callers
  // must check which alternative they hold before reading a route.
  RouteOutcome route(const std::string& host, LngLat a, LngLat b, const std::string& profile) {
    BrouterClient client(http, host);
    std::optional<RouteOutcome> outcome;
    client.routeSegment(a, b, profile, [&](const RouteOutcome& o) { outcome = o; });
    EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(RouteOutcome{RoutingError{}});
  }

  FixtureServer server;
  QtHttpClient http{nullptr, QString()};
};

TEST_F(ServicesOverLoopback, LegsFollowTheReliefAndProfilesDiffer) {
  const LngLat a{6.80, 45.85}, b{6.83, 45.87};
  const auto mountain = route(hosts().brouter, a, b, "hiking-mountain");
  // The streamed message is evaluated only when the assertion fails, so std::get cannot throw on a
  // good route.
  ASSERT_TRUE(std::holds_alternative<RouteResult>(mountain)) << std::get<RoutingError>(mountain).message;
  const auto& leg = std::get<RouteResult>(mountain);
  ASSERT_GT(leg.geometry.size(), 10u);  // not a straight line
  EXPECT_EQ(leg.geometry.front().lon, a.lon);
  EXPECT_EQ(leg.geometry.back().lat, b.lat);
  EXPECT_TRUE(leg.geometry[5].ele);
  // The two points are about 3.2 km apart, so the leg must measure between roughly 3.2 and 9.7 km.
  const double straight = haversineMeters(a, b);
  EXPECT_GT(leg.distanceM, straight);
  EXPECT_LT(leg.distanceM, straight * 3);
  EXPECT_GT(leg.durationS, leg.distanceM / 2);  // walking pace, slower than 2 m/s
  const auto bike = std::get<RouteResult>(route(hosts().brouter, a, b, "trekking-mtb"));
  EXPECT_NE(bike.geometry, leg.geometry);
  EXPECT_LT(bike.durationS, leg.durationS);
}

TEST_F(ServicesOverLoopback, FailureKinds) {
  const auto island = route(hosts().brouter, {2.0, 45.85}, {6.83, 45.87}, "hiking-mountain");
  ASSERT_TRUE(std::holds_alternative<RoutingError>(island));
  EXPECT_EQ(std::get<RoutingError>(island).type, RoutingErrorType::NoRoute);

  // The host carries a path of its own here, which makes the server answer with the error status.
  // The whole error is compared, so its text is pinned as well as its type.
  const auto broken = route(server.url("/test/brouter-status/503"), {6.8, 45.85}, {6.83, 45.87}, "hiking-mountain");
  ASSERT_TRUE(std::holds_alternative<RoutingError>(broken));
  EXPECT_EQ(std::get<RoutingError>(broken), (RoutingError{RoutingErrorType::Unknown, "HTTP 503: fixture status 503"}));

  // Nothing listens on this port, so no HTTP status ever arrives. That must be reported as
  // Network, unlike the 503 above, which is an answer.
  const std::string down = "http://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort());
  const auto refused = route(down, {6.8, 45.85}, {6.83, 45.87}, "hiking-mountain");
  ASSERT_TRUE(std::holds_alternative<RoutingError>(refused));
  EXPECT_EQ(std::get<RoutingError>(refused).type, RoutingErrorType::Network);
  EXPECT_FALSE(std::get<RoutingError>(refused).message.empty());
}

TEST_F(ServicesOverLoopback, CancellingInFlightGivesAbortedOnly) {
  BrouterClient client(http, hosts().brouter);
  std::vector<RouteOutcome> outcomes;
  const auto id = client.routeSegment({6.5, 45.7}, {7.2, 46.1}, "hiking-mountain",
                                      [&](const RouteOutcome& o) { outcomes.push_back(o); });
  // No events are served between the request and this call, so a network reply cannot have been
  // delivered yet.
  client.cancel(id);
  ASSERT_TRUE(waitUntil([&] { return !outcomes.empty(); }));
  // A stray second answer would arrive with the events that follow.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  // Exactly one outcome: the cancellation must be reported, and the dropped request must not
  // report a second time.
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(std::get<RoutingError>(outcomes[0]), (RoutingError{RoutingErrorType::Aborted, "cancelled"}));
}

TEST_F(ServicesOverLoopback, PlaceSearchFindsFixtureVillages) {
  PhotonGeocoder geocoder(http, hosts().photon);
  std::optional<GeocodeOutcome> outcome;
  // The query is a padded, lower-case fragment, and it must still find the village.
  geocoder.geocode(" vallor ", {6, "fr"}, [&](const GeocodeOutcome& o) { outcome = o; });
  ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
  ASSERT_TRUE(std::holds_alternative<std::vector<Place>>(*outcome));
  const auto& places = std::get<std::vector<Place>>(*outcome);
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].name, "Vallorcine");
  EXPECT_EQ(places[0].countryCode, "fr");
  EXPECT_NEAR(places[0].lat, 45.9, 0.4);
  EXPECT_EQ(formatGeocodeLabel(places[0]).secondary, "Auvergne-Rhône-Alpes · France");

  // Without the reset the next wait would end at once on the outcome of the first search.
  outcome.reset();
  geocoder.geocode("Saint Alb", {}, [&](const GeocodeOutcome& o) { outcome = o; });
  ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
  // No match is an empty list, not an error; std::get would throw if the outcome held an error.
  ASSERT_EQ(std::get<std::vector<Place>>(*outcome).size(), 0u) << "a space is not a hyphen";
}

}  // namespace
}  // namespace crestova
