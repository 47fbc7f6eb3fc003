/*
 * Checks how trackpad rotation and pinch turn into a bearing and a zoom. CumulativeGesture needs
 * start() with the current camera first; change() then takes totals since that start.
 * bearingAfterRotation keeps no state, so its caller feeds each result back in with the next
 * delta.
 */
#include "scene/trackpad_gesture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace crestova {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TrackpadGesture, CumulativeRotationAndScaleFromTheRememberedCamera) {
  CumulativeGesture gesture;
  gesture.start(30.0, 10.0);
  struct Case {
    double rotation, scale;
    std::optional<double> bearing, zoom;
  };
  // Bearing is start minus rotation and zoom is start plus log2(scale): 30 - (-20) = 50 and 10 +
  // log2(0.5) = 9. An unusable value empties only its own half, so NaN with scale 4 still zooms to
  // 12.
  const Case cases[] = {
      {15.0, 2.0, 15.0, 11.0}, {-20.0, 0.5, 50.0, 9.0}, {0.0, 1.0, 30.0, 10.0},
      {kNaN, 4.0, {}, 12.0},   {kInf, 2.0, {}, 11.0},   {10.0, 0.0, 20.0, {}},
      {10.0, -1.0, 20.0, {}},  {10.0, kNaN, 20.0, {}},  {kNaN, kInf, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rotation << " " << c.scale);
    // Each change is measured from the start, not from the previous change.
    const auto camera = gesture.change(c.rotation, c.scale);
    EXPECT_EQ(camera.bearing, c.bearing);
    EXPECT_EQ(camera.zoom, c.zoom);
  }
}

TEST(TrackpadGesture, PinchZoomsOnlyWhereAllowed) {
  CumulativeGesture gesture;
  gesture.start(0.0, 5.0);
  EXPECT_FALSE(gesture.change(kNaN, 2.0, false).zoom.has_value());
  EXPECT_EQ(gesture.change(90.0, 2.0, false).bearing, -90.0);
  gesture.start(-10.0, 3.0);  // a new gesture remembers the new camera
  // 3 + log2(8) = 6, counted from the second start and not from zoom 5.
  EXPECT_EQ(gesture.change(5.0, 8.0).zoom, 6.0);
  EXPECT_EQ(gesture.change(5.0, 8.0).bearing, -15.0);
}

TEST(TrackpadGesture, RotationDeltasAccumulateOnTheCurrentBearing) {
  double bearing = 10.0;
  for (double delta : {2.0, 3.0, -1.0}) bearing = bearingAfterRotation(bearing, delta);
  EXPECT_DOUBLE_EQ(bearing, 6.0);
  EXPECT_DOUBLE_EQ(bearingAfterRotation(6.0, kNaN), 6.0);
}

}  // namespace
}  // namespace crestova
