/*
 * Checks how a routing request is written as an address and how the answer becomes either a
 * RouteResult or a RoutingError. Most tests call the pure functions with a status and a body, so
 * no client is involved. The last one runs the client over the fake HTTP client, where the test
 * decides when each request is answered. Distance and duration come from the answer's properties,
 * while ascent and descent are summed from the heights in the geometry.
 */
#include "services/brouter_client.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fake_http_client.h"

namespace crestova {
namespace {

TEST(BrouterRequest, ParametersInOrderFormEncoded) {
  // Coordinates are written with six decimals, so 6.9 becomes 6.900000. The comma inside a
  // position is encoded as %2C and the bar between positions as %7C.
  EXPECT_EQ(brouterRequestUrl("https://brouter.de", {6.8652, 45.8326}, {6.9, 45.85}, "hiking-mountain"),
            "https://brouter.de/brouter?lonlats=6.865200%2C45.832600%7C6.900000%2C45.850000"
            "&profile=hiking-mountain&alternativeidx=0&format=geojson");
  // Whole numbers and zero get six decimals too, and the minus sign stays as it is.
  EXPECT_NE(
      brouterRequestUrl("h", {-0.1, -45}, {0, 0}, "x").find("lonlats=-0.100000%2C-45.000000%7C0.000000"),
      std::string::npos);
}

// The figures are quoted strings and the third position has no height, so reading this answer
// covers both cases.
const char* kAnswer = R"({"type":"FeatureCollection","features":[{"type":"Feature",
  "properties":{"creator":"BRouter-1.7","track-length":"2450","filtered ascend":"180","total-time":"3120"},
  "geometry":{"type":"LineString","coordinates":[[6.86,45.83,1000.5],[6.87,45.84,1100],[6.88,45.84],[6.9,45.85,1050]]}}]})";

TEST(BrouterAnswer, FiguresFromPropertiesClimbFromGeometry) {
  const auto outcome = readBrouterAnswer(200, kAnswer);
  ASSERT_TRUE(std::holds_alternative<RouteResult>(outcome));
  const auto& r = std::get<RouteResult>(outcome);
  ASSERT_EQ(r.geometry.size(), 4u);
  // The height stays absent in the geometry, even though the climb counts it as 0.
  EXPECT_FALSE(r.geometry[2].ele);
  EXPECT_EQ(r.distanceM, 2450);
  EXPECT_EQ(r.durationS, 3120);
  // 1000.5 -> 1100 -> (missing, 0) -> 1050: up 99.5 + 1050, down 1100.
  EXPECT_DOUBLE_EQ(r.ascentM, 99.5 + 1050);
  EXPECT_DOUBLE_EQ(r.descentM, 1100);
}

TEST(BrouterAnswer, Failures) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    RoutingError expected;
  };
  // A body that speaks of an island, in any letter case, means NoRoute and is kept as the message.
  // Other failing statuses give Unknown with the status in front. With status 200, fewer than two
  // positions is no line, and one bad position rejects the whole answer instead of being skipped.
  const Case cases[] = {
      {"island any case",
       400,
       "target Island detected for section 0",
       {RoutingErrorType::NoRoute, "target Island detected for section 0"}},
      {"other error", 500, "datafile missing", {RoutingErrorType::Unknown, "HTTP 500: datafile missing"}},
      {"not json", 200, "<html>", {RoutingErrorType::Parse, "BRouter returned non-JSON"}},
      {"one position",
       200,
       R"({"features":[{"geometry":{"coordinates":[[6,45,1]]}}]})",
       {RoutingErrorType::Parse, "BRouter response missing geometry"}},
      {"no features",
       200,
       R"({"features":[]})",
       {RoutingErrorType::Parse, "BRouter response missing geometry"}},
      {"bad position",
       200,
       R"({"features":[{"geometry":{"coordinates":[[6,45],["a",1]]}}]})",
       {RoutingErrorType::Parse, "BRouter response missing geometry"}},
  };
  for (const auto& c : cases) {
    const auto outcome = readBrouterAnswer(c.status, c.body);
    // Ends the test here on a wrong type, because std::get below would throw.
    ASSERT_TRUE(std::holds_alternative<RoutingError>(outcome)) << c.name;
    EXPECT_EQ(std::get<RoutingError>(outcome), c.expected) << c.name;
  }
}

TEST(BrouterAnswer, PropertiesThatAreNotNumbersCountAsZero) {
  const auto r = std::get<RouteResult>(
      readBrouterAnswer(200, R"({"features":[{"properties":{"track-length":"12 km","total-time":null},
               "geometry":{"coordinates":[[6,45],[6.1,45]]}}]})"));
  // "12 km" begins with digits but is not a number as a whole, so it gives 0 and not 12.
  EXPECT_EQ(r.distanceM, 0);
  EXPECT_EQ(r.durationS, 0);
  // A plain JSON number is read as well as a quoted one, and keeps its fraction.
  EXPECT_EQ(
      std::get<RouteResult>(
          readBrouterAnswer(
              200,
              R"({"features":[{"properties":{"track-length":812.5},"geometry":{"coordinates":[[6,45],[6.1,45]]}}]})"))
          .distanceM,
      812.5);
}

TEST(BrouterAnswer, FiguresNoLegCanHaveCountAsZeroAndHeightsAsNone) {
  // The distance limit lies between 40075000 m, which is kept, and 40075018 m, which becomes 0.
  const struct {
    const char* name;
    const char* properties;
    double distance, duration;
  } cases[] = {
      {"largest doubles", R"({"track-length":1e308,"total-time":"1e308"})", 0, 0},
      {"negative", R"({"track-length":"-5","total-time":-1})", 0, 0},
      {"longer than the equator", R"({"track-length":40075018})", 0, 0},
      {"a long leg", R"({"track-length":"40075000","total-time":"86400"})", 40075000, 86400},
  };
  for (const auto& c : cases) {
    const auto r = std::get<RouteResult>(readBrouterAnswer(
        200,
        std::string(R"({"features":[{"properties":)") + c.properties +
            R"(,"geometry":{"coordinates":[[6,45,-1e308],[6.1,45,1e308],[6.2,45,1e12],[6.3,45,2000]]}}]})"));
    EXPECT_EQ(r.distanceM, c.distance) << c.name;
    EXPECT_EQ(r.durationS, c.duration) << c.name;
    ASSERT_EQ(r.geometry.size(), 4u) << c.name;
    // The three impossible heights are dropped but their positions stay, so the line still has
    // four points.
    EXPECT_FALSE(r.geometry[0].ele || r.geometry[1].ele || r.geometry[2].ele) << c.name;
    EXPECT_EQ(r.geometry[3].ele, 2000) << c.name;
    // The step from -1e308 to 1e308 would be 2e308, more than a double can hold, and would make
    // the climb infinite.
    EXPECT_TRUE(std::isfinite(r.ascentM) && std::isfinite(r.descentM)) << c.name;
  }
}

TEST(BrouterClient, CancellingGivesAbortedAndNetworkFailuresTheirText) {
  testing_support::FakeHttpClient http;
  BrouterClient client(http, "http://h/brouter");
  std::vector<RouteOutcome> outcomes;
  // The returned ids go straight to the fake below, so routeSegment has to hand back the id it got
  // from send().
  const auto a = client.routeSegment({6, 45}, {6.1, 45}, "hiking-fast",
                                     [&](const RouteOutcome& o) { outcomes.push_back(o); });
  const auto b = client.routeSegment({6, 45}, {6.1, 45}, "hiking-fast",
                                     [&](const RouteOutcome& o) { outcomes.push_back(o); });
  // The base address already ends in /brouter and the client adds its own, so the name appears
  // twice.
  EXPECT_EQ(http.requests[0].url.rfind("http://h/brouter/brouter?", 0), 0u);
  // In the fake, cancelling only marks the waiting request. Its callback runs at deliver, so the
  // aborted outcome is first in the list.
  client.cancel(a);
  http.deliver(a);
  http.fail(b, "Connection refused");
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(std::get<RoutingError>(outcomes[0]), (RoutingError{RoutingErrorType::Aborted, "cancelled"}));
  EXPECT_EQ(std::get<RoutingError>(outcomes[1]),
            (RoutingError{RoutingErrorType::Network, "Connection refused"}));
}

}  // namespace
}  // namespace crestova
