/*
 * Checks the JSON arguments sent to the map for each frame: how far numbers are rounded, when the
 * padding may be left out and how long the text gets. chaseCamera() supplies more decimals than
 * are sent, so that the rounding shows. Only QuietJumps remembers earlier calls, so its steps
 * depend on their order.
 */
#include "map/frame_commands.h"

#include <gtest/gtest.h>

#include "scene/track_layers.h"

namespace crestova {
namespace {

CameraOptions chaseCamera(double bottomPadding) {
  CameraOptions c;
  c.lon = 6.123456789123;
  c.lat = 45.987654321987;
  c.zoom = 14.987654321;
  c.bearing = 123.456789;
  c.pitch = 58.123456;
  c.elevation = 1834.56789;
  c.padding = Padding{0, 0, bottomPadding, 0};
  return c;
}

// Degrees keep seven decimals, about a centimetre on the ground, zoom four, bearing and pitch
// three, elevation two: 14.987654321 becomes 14.9877.
TEST(FrameCommands, PerFrameNumbersAreRoundedBelowWhatTheScreenShows) {
  const auto jump = quietJumpArgs(chaseCamera(160));
  EXPECT_EQ(jump["center"], nlohmann::json::array({6.1234568, 45.9876543}));
  EXPECT_EQ(jump["zoom"], 14.9877);
  EXPECT_EQ(jump["bearing"], 123.457);
  EXPECT_EQ(jump["pitch"], 58.123);
  EXPECT_EQ(jump["elevation"], 1834.57);
  EXPECT_EQ(jump["padding"]["bottom"], 160);
  EXPECT_EQ(moveMarkerArgs("track-head", 6.123456789, -45.98765432)["h"],
            nlohmann::json::array({6.1234568, -45.9876543}));
}

TEST(FrameCommands, QuietJumpsSendThePaddingOnlyWhenTheMapMayNotHaveIt) {
  struct Step {
    double bottom;
    bool forgetFirst;
    bool padded;
  };
  const Step steps[] = {
      {160, false, true},                       // the first jump
      {160, false, false},                      // the map keeps it
      {160, false, false}, {194, false, true},  // the profile opened
      {194, true, true},                        // another camera call came in between
      {194, false, false},
  };
  // One object serves all steps, since each expectation depends on the padding sent before it.
  QuietJumps jumps;
  for (const auto& step : steps) {
    // After forget() the padding is sent again although it is still 194, because the map may have
    // been given another one meanwhile.
    if (step.forgetFirst) jumps.forget();
    const auto args = jumps.args(chaseCamera(step.bottom));
    EXPECT_EQ(args.contains("padding"), step.padded) << step.bottom;
    if (step.padded) {
      EXPECT_EQ(args["padding"]["bottom"], step.bottom);
    }
    EXPECT_TRUE(args.contains("center"));
  }
}

TEST(FrameCommands, TravelledLineIsAPaintChangeOfTheProgressLayer) {
  const auto args = travelledLineArgs(0.5);
  EXPECT_EQ(args["layer"], scene::kTrackProgressLayer);
  EXPECT_EQ(args["name"], "line-gradient");
  EXPECT_EQ(args["value"], scene::travelledGradient(0.5));
  // One frame's paint and head stay well inside the per-frame budget.
  const auto head = moveMarkerArgs(scene::kTrackHeadMarker, 6.123456789, 45.987654321);
  EXPECT_LT(bridgeText(args).size() + bridgeText(head).size(), 170u);
}

}  // namespace
}  // namespace crestova
