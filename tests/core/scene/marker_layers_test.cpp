/*
 * Checks the map features and style overlays for kilometre pins, day starts, waypoints, flags and
 * photos, and the SVG icons they name. The kilometre tests build a line of known length, pass it
 * with its cumulative distances to the feature builder and read the pins back from the JSON. The
 * overlay and icon tests tie the two sides together: an icon id named by a layer has to be found
 * in the icon set.
 */
#include "scene/marker_layers.h"

#include <gtest/gtest.h>

#include "geo/haversine.h"
#include "i18n/translate.h"
#include "scene/marker_icons.h"
#include "track/track_stats.h"

namespace crestova::scene {
namespace {

using nlohmann::json;

// A straight line east along the equator of about `km` kilometres, in `points` points.
std::vector<Position> eastward(double km, int points) {
  // One degree along the equator is the radius times pi / 180, so this is the longitude at which
  // the line ends.
  const double degrees = km * 1000 / (kEarthRadiusMeters * 3.14159265358979323846 / 180);
  std::vector<Position> line;
  // Both ends are included, so 11 points over 10 km stand 1 km apart. At least two points are
  // needed, because the step divides by points - 1.
  for (int i = 0; i < points; ++i) line.push_back({degrees * i / (points - 1), 0.0, std::nullopt});
  return line;
}

json pins(const std::vector<Position>& line) { return kmMarkerFeatures(line, cumulativeDistances(line)); }

std::vector<long long> kms(const json& collection) {
  std::vector<long long> out;
  for (const auto& f : collection["features"]) out.push_back(f["properties"]["km"].get<long long>());
  return out;
}

TEST(KmMarkers, StandEveryIntervalStrictlyBeforeTheEnd) {
  struct Case {
    const char* name;
    double km;
    int points;
    std::vector<long long> expected;
  };
  // At 10.0 km a second pin would fall on the end itself, so only 5 is expected. For 23 km in 7
  // points the vertices stand about 3.83 km apart, so the pins fall inside segments and not on
  // vertices.
  const Case cases[] = {
      {"4.9 km: none", 4.9, 50, {}},
      {"5.1 km: one", 5.1, 2, {5}},
      {"exactly 10 km: only 5", 10.0, 11, {5}},
      {"23 km", 23.0, 7, {5, 10, 15, 20}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kms(pins(eastward(c.km, c.points))), c.expected) << c.name;
  }
  // A single point has no length, so the collection is there but holds no features.
  EXPECT_TRUE(pins({{6, 45, 1}})["features"].empty());
}

TEST(KmMarkers, PointsLeapingAcrossTheGlobeGiveABoundedNumberOfPins) {
  std::vector<Position> leaps;
  // Each step covers half the equator, about 20,000 km. At one pin every 5 km the 199 steps would
  // ask for close to 800,000 pins.
  for (int i = 0; i < 200; ++i) leaps.push_back({i % 2 ? 180.0 : 0.0, 0.0, std::nullopt});
  const json features = pins(leaps)["features"];  // 4,000,000 km
  EXPECT_EQ(features.size(), kMostKmMarkers);
  // The limit cuts off the far end and keeps the 5 km interval: the last pin kept is number
  // kMostKmMarkers.
  EXPECT_EQ(features.back()["properties"]["km"], 5 * static_cast<long long>(kMostKmMarkers));
}

TEST(KmMarkers, PointIsInterpolatedWithoutElevation) {
  // One segment of 10.2 km: the 5 km point lies 5/10.2 along it.
  const auto line = eastward(10.2, 2);
  const json features = pins({{line[0].lon, 0, 100}, {line[1].lon, 0, 900}})["features"];
  ASSERT_EQ(features.size(), 2u);
  const json at = features[0]["geometry"]["coordinates"];
  // The ends have heights 100 and 900, yet the pin gets longitude and latitude only.
  ASSERT_EQ(at.size(), 2u);
  // The line starts at 0, 0, so the distance from there to the pin is also the distance along the
  // line.
  EXPECT_NEAR(haversineMeters(0, 0, at[0].get<double>(), at[1].get<double>()), 5000, 1);
}

TEST(KmMarkers, RepeatedPointsDoNotDivideByZero) {
  auto line = eastward(12, 3);
  // Doubles the vertex at 6 km, which makes a segment of length zero between the two copies.
  line.insert(line.begin() + 1, line[1]);
  const json features = pins(line)["features"];
  ASSERT_EQ(kms(pins(line)), (std::vector<long long>{5, 10}));
  for (const auto& f : features) EXPECT_TRUE(std::isfinite(f["geometry"]["coordinates"][0].get<double>()));
}

TEST(StageMarkers, MarkTheStartOfDayTwoOnwards) {
  // The label depends on the current language, so it is set before the features are built.
  i18n::setCurrentLanguage("en");
  std::vector<Stage> stages(3);
  for (int i = 0; i < 3; ++i) {
    // Stage indexes count from 1. Stage 1 gets no feature, so the first feature is day 2 and the
    // second starts at longitude 6 + 2 = 8.
    stages[i].index = i + 1;
    stages[i].startCoord = {6.0 + i, 45.0};
  }
  const json features = stageFeatures(stages)["features"];
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(features[0]["properties"]["label"], "D2");
  EXPECT_EQ(features[0]["properties"]["day"], 2);
  EXPECT_EQ(features[1]["properties"]["label"], "D3");
  EXPECT_EQ(features[1]["geometry"]["coordinates"], json::array({8.0, 45.0}));
}

TEST(WaypointFeatures, CarryOnlyWhatTheFileGave) {
  Waypoint named{{6.5, 45.5, 1200}, "Col", "<b>high</b>", "Flag", 1210};
  Waypoint bare{{6.6, 45.6, std::nullopt}, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  const json features = waypointFeatures({named, bare})["features"];
  // The elevation property comes from the waypoint's own field, 1210, and not from the 1200 in its
  // position. The description keeps its markup unchanged.
  EXPECT_EQ(features[0]["properties"],
            (json{{"name", "Col"}, {"description", "<b>high</b>"}, {"sym", "Flag"}, {"ele", 1210}}));
  // Absent fields leave out their keys instead of writing nulls.
  EXPECT_TRUE(features[1]["properties"].empty());
  // Without a name the flag stands alone: the label reads the empty text.
  EXPECT_EQ(waypointOverlay().layers[0]["layout"]["text-field"],
            json::array({"coalesce", json::array({"get", "name"}), ""}));
}

TEST(MarkerOverlays, IdsIconsAndRemovalOrder) {
  EXPECT_EQ(stageOverlay().layerIdsForRemoval(), (std::vector<std::string>{"stage-label", "stage-circle"}));
  EXPECT_EQ(kmOverlay().layers[0]["layout"]["icon-image"], "km-pin");
  EXPECT_EQ(flagOverlay().layers[0]["layout"]["icon-image"], "user-flag");
  EXPECT_EQ(photoOverlay().layers[0]["layout"]["icon-image"], "photo-pin");
  EXPECT_EQ(waypointOverlay().layers[0]["layout"]["icon-image"], "waypoint-flag");
  // Every icon a layer names exists in the set.
  for (const auto& overlay : {waypointOverlay(), kmOverlay(), flagOverlay(), photoOverlay()}) {
    // An unknown id gives an empty string, so a non-empty one proves that the icon exists.
    EXPECT_FALSE(markerIconSvg(overlay.layers[0]["layout"]["icon-image"].get<std::string>()).empty());
  }
}

TEST(MarkerIcons, TheSetWithItsColoursAndSizes) {
  const std::pair<const char*, const char*> colours[] = {
      {"poi-hut", "#dc2626"},   {"poi-shelter", "#f97316"}, {"poi-spring", "#0891b2"},
      {"poi-water", "#2563eb"}, {"poi-peak", "#475569"},    {"waypoint-flag", "#f59e0b"},
      {"photo-pin", "#8b5cf6"}, {"user-flag", "#10b981"}};
  // The table has eight ids. The ninth, km-pin, is checked further down by its stroke colour
  // instead of a fill.
  ASSERT_EQ(markerIcons().size(), 9u);
  for (const auto& [id, colour] : colours) {
    const std::string svg = markerIconSvg(id);
    EXPECT_NE(svg.find(std::string("fill=\"") + colour + "\""), std::string::npos) << id;
    EXPECT_NE(svg.find("viewBox=\"0 0 44 44\""), std::string::npos) << id;
  }
  EXPECT_NE(markerIconSvg("user-flag").find("M14 11 V33 M14 12 L29 16 L14 21 Z"), std::string::npos);
  EXPECT_NE(markerIconSvg("km-pin").find("stroke=\"#22d3ee\""), std::string::npos);
  EXPECT_EQ(markerIcons().back().size, 38);
  EXPECT_TRUE(markerIconSvg("poi-unknown").empty());
}

}  // namespace
}  // namespace crestova::scene
