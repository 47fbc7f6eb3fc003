/*
 * Checks the GeoJSON built from an editor state and the style layers that draw it. A shared
 * builder gives three waypoints with one routed segment, so pending and routed segments stand side
 * by side in one collection. The tests then read properties and coordinates back out of the JSON.
 * The layer checks go by position in the list, so a reordered layer changes what they compare.
 */
#include "scene/editor_layers.h"

#include <gtest/gtest.h>

#include "editor/editor_state.h"
#include "services/route_result.h"

namespace crestova {
namespace {

// Appends w1, w2 and w3 and routes only segment 1, from w2 to w3, so segment 0 stays pending.
EditorState threeWaypointsOneRouted(SegmentRouting routing) {
  int n = 0;
  WaypointIdSource ids = [&n] { return "w" + std::to_string(++n); };
  EditorState s;
  for (double lng : {6.0, 6.1, 6.2}) s = appendWaypoint(s, lng, 45.0, std::nullopt, ids).state;
  // The middle position lies off the straight line and the last has no elevation, so a test can
  // tell route geometry from a line between waypoints.
  return applyRoute(s, 1, {{{6.1, 45, 1000}, {6.15, 45.01, 1100}, {6.2, 45, {}}}, 1, 0, 0, 1}, routing).state;
}

TEST(EditorLayers, PendingSegmentsAreStraightRoutedOnesFollowTheirGeometry) {
  const auto data = editorSegmentsData(threeWaypointsOneRouted(SegmentRouting::Straight));
  const auto& features = data["features"];
  ASSERT_EQ(features.size(), 2u);
  // Comparing the whole object also shows that a pending segment carries no routing property.
  EXPECT_EQ(features[0]["properties"], (nlohmann::json{{"index", 0}, {"state", "pending"}}));
  EXPECT_EQ(features[0]["geometry"]["coordinates"], nlohmann::json::parse("[[6.0,45.0],[6.1,45.0]]"));
  EXPECT_EQ(features[1]["properties"]["state"], "routed");
  EXPECT_EQ(features[1]["properties"]["routing"], "straight");
  EXPECT_EQ(features[1]["properties"]["index"], 1);
  EXPECT_EQ(features[1]["geometry"]["coordinates"].size(), 3u);
  // A position without elevation is written as two numbers, with no null or zero in third place.
  EXPECT_EQ(features[1]["geometry"]["coordinates"][2].size(), 2u);
}

TEST(EditorLayers, AFailedSegmentIsMarkedFailedARoutedOneNever) {
  const EditorState s = threeWaypointsOneRouted(SegmentRouting::Auto);
  // Both indexes are passed as failed, though segment 1 has a route: the route must win.
  const auto features = editorSegmentsData(s, {0, 1})["features"];
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(features[0]["properties"], (nlohmann::json{{"index", 0}, {"state", "failed"}}));
  EXPECT_EQ(features[0]["geometry"]["coordinates"], nlohmann::json::parse("[[6.0,45.0],[6.1,45.0]]"));
  EXPECT_EQ(features[1]["properties"]["state"], "routed") << "a routed leg drawn as failed";
}

TEST(EditorLayers, NumbersFollowTheOrderAfterAnInsert) {
  // Counting on from 10 makes the new waypoint w11, which cannot clash with w1 to w3.
  int n = 10;
  EditorState s = threeWaypointsOneRouted(SegmentRouting::Auto);
  s = insertWaypointAfter(s, std::string("w1"), 6.05, 45.0, std::nullopt, [&n] { return "w" + std::to_string(++n); }).state;
  const auto points = editorWaypointsData(s)["features"];
  ASSERT_EQ(points.size(), 4u);
  EXPECT_EQ(points[1]["properties"]["id"], "w11");
  // The display number is the array position plus one, so w2 moves from 2 to 3.
  EXPECT_EQ(points[1]["properties"]["displayIndex"], 2);
  EXPECT_EQ(points[2]["properties"]["id"], "w2");
  EXPECT_EQ(points[2]["properties"]["displayIndex"], 3);
}

TEST(EditorLayers, ColoursByState) {
  const auto layers = editorLayers();
  ASSERT_EQ(layers.size(), 6u);
  EXPECT_EQ(layers[1]["paint"]["line-color"],
            nlohmann::json::parse(R"(["case",["==",["get","routing"],"straight"],"#f59e0b","#fb923c"])"));
  EXPECT_EQ(layers[2]["paint"]["line-color"], "#94a3b8");
  EXPECT_EQ(layers[2]["paint"]["line-dasharray"], nlohmann::json::parse("[2,2]"));
  EXPECT_EQ(layers[3]["id"], "editor-segments-failed");
  EXPECT_EQ(layers[3]["filter"], nlohmann::json::parse(R"(["==",["get","state"],"failed"])"));
  EXPECT_EQ(layers[3]["paint"]["line-color"], "#ef4444");
  // Removal is the reverse of adding.
  auto removed = editorLayerIdsToRemove();
  for (std::size_t i = 0; i < layers.size(); ++i) EXPECT_EQ(layers[i]["id"], removed[layers.size() - 1 - i]);
}

}  // namespace
}  // namespace crestova
