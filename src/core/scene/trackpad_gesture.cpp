/*
 * Turns trackpad rotation and pinch into bearing and zoom, either from totals since the gesture
 * began, which need start first, or from single deltas. Unusable numbers change nothing.
 */
#include "scene/trackpad_gesture.h"

#include <cmath>

namespace crestova {

void CumulativeGesture::start(double bearing, double zoom) {
  bearing_ = bearing;
  zoom_ = zoom;
}

GestureCamera CumulativeGesture::change(double rotation, double scale, bool zoomAllowed) const {
  GestureCamera camera;
  if (std::isfinite(rotation)) camera.bearing = bearing_ - rotation;
  // Doubling the scale adds one zoom level, halving it takes one away.
  if (zoomAllowed && std::isfinite(scale) && scale > 0) camera.zoom = zoom_ + std::log2(scale);
  return camera;
}

double bearingAfterRotation(double currentBearing, double rotationDelta) {
  return std::isfinite(rotationDelta) ? currentBearing - rotationDelta : currentBearing;
}

}  // namespace crestova
