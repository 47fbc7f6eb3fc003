#pragma once
// Bearing and zoom arithmetic of trackpad rotate and pinch gestures.

#include <optional>

namespace crestova {

struct GestureCamera {
  std::optional<double> bearing;
  std::optional<double> zoom;
};

// A gesture that reports its rotation (degrees) and scale accumulated since it started.
class CumulativeGesture {
 public:
  void start(double bearing, double zoom);
  // Bearing = remembered - rotation when the rotation is finite; zoom = remembered + log2(scale)
  // when zooming is allowed (desktop build) and the scale is finite and > 0.
  GestureCamera change(double rotation, double scale, bool zoomAllowed = true) const;

 private:
  double bearing_ = 0.0;
  double zoom_ = 0.0;
};

// A rotate gesture that reports the rotation of each update (degrees).
double bearingAfterRotation(double currentBearing, double rotationDelta);

}  // namespace crestova
