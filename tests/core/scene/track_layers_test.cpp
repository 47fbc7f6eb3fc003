#include "scene/track_layers.h"

#include <gtest/gtest.h>

namespace crestova::scene {
namespace {

TEST(TrackLayers, StackAndSourcesInDrawingOrder) {
  std::vector<std::string> ids;
  for (const auto& layer : trackLayers()) ids.push_back(layer["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"track-line-casing", "track-line", "track-progress", "track-head-halo",
                                           "track-head"}));
  const auto layers = trackLayers();
  EXPECT_EQ(layers[1]["paint"]["line-color"], "#a78bfa");
  EXPECT_EQ(layers[1]["paint"]["line-opacity"], 0.65);
  EXPECT_EQ(layers[2]["source"], "track-progress-src");
  EXPECT_EQ(layers[4]["source"], "track-head-src");

  Track t;
  t.coordinates = {{6.1, 45.1, 1000}, {6.2, 45.2, std::nullopt}};
  const auto sources = trackSources(t);
  ASSERT_EQ(sources.size(), 3u);
  EXPECT_EQ(sources[0].id, "track-src");
  EXPECT_EQ(sources[0].definition["lineMetrics"], true);
  EXPECT_EQ(sources[0].definition["data"]["geometry"]["coordinates"][0], nlohmann::json::array({6.1, 45.1, 1000}));
  EXPECT_EQ(sources[0].definition["data"]["geometry"]["coordinates"][1], nlohmann::json::array({6.2, 45.2}));
  // The travelled line starts as a zero-length line at the first point; the head there too.
  EXPECT_EQ(sources[1].definition["data"]["geometry"]["coordinates"].size(), 2u);
  EXPECT_EQ(sources[2].definition["data"]["geometry"]["coordinates"], nlohmann::json::array({6.1, 45.1, 1000}));
}

TEST(TrackLayers, WidthRampEvaluatesToTheDocumentedWidths) {
  const auto ramp = lineWidthRamp(3.5);
  EXPECT_EQ(ramp[1], nlohmann::json::array({"exponential", 1.4}));
  const double expected[] = {2.45, 3.5, 4.55, 7.7, 10.5};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(ramp[4 + 2 * i].get<double>(), expected[i], 1e-9);
}

TEST(TrackLayers, ProgressLineWithOnePointIsZeroLength) {
  auto f = progressLineFeature({{7, 46, std::nullopt}});
  EXPECT_EQ(f["geometry"]["coordinates"], nlohmann::json::parse("[[7,46],[7,46]]"));
  auto g = progressLineFeature({{7, 46, std::nullopt}, {7.1, 46.1, std::nullopt}, {7.2, 46.2, std::nullopt}});
  EXPECT_EQ(g["geometry"]["coordinates"].size(), 3u);
}

}  // namespace
}  // namespace crestova::scene
