/*
 * Checks the JSON with which the map draws a track: a stack of line layers over one source, the
 * gradient that paints the travelled part, the width ramp and the marker at the head. Layers and
 * source are tied together only by the id track-src. Progress is shown by a new travelledGradient
 * for the top layer, which starts at fraction 0. colourAt plays the renderer's part, so that the
 * gradient can be judged by the colour it gives at a progress.
 */
#include "scene/track_layers.h"

#include <gtest/gtest.h>

namespace crestova::scene {
namespace {

TEST(TrackLayers, StackAndSourcesInDrawingOrder) {
  std::vector<std::string> ids;
  // Later layers are painted over earlier ones, so the casing has to come first and the travelled
  // part last.
  for (const auto& layer : trackLayers()) ids.push_back(layer["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"track-line-casing", "track-line", "track-progress"}));
  const auto layers = trackLayers();
  EXPECT_EQ(layers[1]["paint"]["line-color"], "#a78bfa");
  EXPECT_EQ(layers[1]["paint"]["line-opacity"], 0.65);
  // The travelled part is the whole line, painted up to the travelled fraction: empty at first.
  for (const auto& layer : layers) EXPECT_EQ(layer["source"], "track-src");
  EXPECT_EQ(layers[2]["paint"]["line-gradient"], travelledGradient(0));
  EXPECT_EQ(layers[2]["paint"]["line-width"], lineWidthRamp(5));
  EXPECT_EQ(layers[2]["paint"]["line-opacity"], 0.95);

  Track t;
  t.coordinates = {{6.1, 45.1, 1000}, {6.2, 45.2, std::nullopt}};
  const auto sources = trackSources(t);
  ASSERT_EQ(sources.size(), 1u);
  EXPECT_EQ(sources[0].id, "track-src");
  // The renderer works out line-progress only for sources with lineMetrics on; without it the
  // gradient has nothing to run along.
  EXPECT_EQ(sources[0].definition["lineMetrics"], true);
  EXPECT_EQ(sources[0].definition["data"]["geometry"]["coordinates"][0],
            nlohmann::json::array({6.1, 45.1, 1000}));
  // A missing elevation shortens the position to two numbers and does not leave a null in third
  // place.
  EXPECT_EQ(sources[0].definition["data"]["geometry"]["coordinates"][1], nlohmann::json::array({6.2, 45.2}));
  // Removal runs from the top of the stack down, the reverse of the drawing order.
  EXPECT_EQ(trackLayerIdsForRemoval(),
            (std::vector<std::string>{"track-progress", "track-line", "track-line-casing"}));
}

// The colour a step expression over line progress gives at a progress, as the renderer reads it.
std::string colourAt(const nlohmann::json& step, double progress) {
  // Index 2 holds the colour below the first threshold; threshold and colour pairs follow. The
  // last threshold reached wins, so they have to be in ascending order.
  std::string colour = step[2];
  for (std::size_t k = 3; k + 1 < step.size(); k += 2) {
    if (progress >= step[k].get<double>()) colour = step[k + 1];
  }
  return colour;
}

TEST(TrackLayers, TravelledGradientIsCyanUpToTheFractionAndClearBeyond) {
  struct Case {
    double fraction;
    double progress;
    const char* colour;
  };
  const Case cases[] = {
      {0.25, 0.0, "#22d3ee"},      {0.25, 0.2499, "#22d3ee"}, {0.25, 0.2501, "transparent"},
      {0.25, 1.0, "transparent"},  {1.0, 0.9999, "#22d3ee"},  {0.0, 0.0001, "transparent"},
      {-3, 0.0001, "transparent"}, {7, 0.9999, "#22d3ee"},  // out of range: clamped
  };
  // The probes lie just beside the edge, 0.2499 and 0.2501 around 0.25, so the rounding of the
  // fraction cannot tip a result.
  for (const auto& c : cases) {
    const auto g = travelledGradient(c.fraction);
    ASSERT_EQ(g[0], "step");
    EXPECT_EQ(g[1], nlohmann::json::array({"line-progress"}));
    EXPECT_EQ(colourAt(g, c.progress), c.colour) << c.fraction << " at " << c.progress;
  }
}

TEST(TrackLayers, TravelledGradientStaysShortForEveryFrame) {
  // Sent on every frame that reaches a new vertex: the fraction is rounded, not 17 digits.
  EXPECT_EQ(travelledGradient(1.0 / 3)[3], 0.3333333);
  // With 0.6666667 the text is exactly 60 characters long, so one more digit already breaks the
  // limit.
  EXPECT_LE(travelledGradient(2.0 / 3).dump().size(), 60u);
}

TEST(TrackLayers, HeadMarkerIsAHaloAroundARingedDot) {
  const auto element = markerElementJson(headMarkerElement());
  // Lets clicks and drags pass through the marker to the map beneath.
  EXPECT_NE(element["style"].get<std::string>().find("pointer-events:none"), std::string::npos);
  ASSERT_EQ(element["children"].size(), 2u);
  // The halo comes first, so the dot is painted on top of it.
  const std::string halo = element["children"][0], dot = element["children"][1];
  EXPECT_NE(halo.find("width:28px"), std::string::npos);  // radius 14
  EXPECT_NE(halo.find("rgba(34,211,238,0.25)"), std::string::npos);
  EXPECT_NE(dot.find("width:12px"), std::string::npos);  // radius 6
  EXPECT_NE(dot.find("background:#ffffff"), std::string::npos);
  EXPECT_NE(dot.find("border:3px solid #22d3ee"), std::string::npos);
}

TEST(TrackLayers, WidthRampEvaluatesToTheDocumentedWidths) {
  const auto ramp = lineWidthRamp(3.5);
  EXPECT_EQ(ramp[1], nlohmann::json::array({"exponential", 1.4}));
  // These are 0.7, 1, 1.3, 2.2 and 3 times the base width: 3.5 * 0.7 = 2.45 and 3.5 * 3 = 10.5.
  // They sit at every second index from 4, each after its stop.
  const double expected[] = {2.45, 3.5, 4.55, 7.7, 10.5};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(ramp[4 + 2 * i].get<double>(), expected[i], 1e-9);
}

}  // namespace
}  // namespace crestova::scene
