#pragma once
// Where the renderer draws a point for a camera placement, and how a placement keeps the head in the
// part of the view the bottom bars leave free. A centre lifted above the head draws the head lower
// on screen, the more so the steeper the view.

#include <optional>

#include "core/geo/lng_lat.h"

namespace crestova {

struct CameraLook {
  LngLat centre;
  double centreElevation = 0;  // metres
  double bearing = 0;
  double pitch = 0;
  double zoom = 0;
  double viewHeightPx = 0;
};

// Pixels the point is drawn below the camera's target (which shows at the middle of the free part),
// in the renderer's perspective with 512-pixel tiles; negative above it, none behind the camera.
std::optional<double> pixelsBelowTarget(const CameraLook& camera, const LngLat& point, double elevation);

// How far below the free part's middle the head may be drawn.
double headDropLimitPx(double freeHeightPx);

struct HeadFit {
  double elevation = 0;
  double pitch = 0;
};

// The placement's elevation and pitch, changed only when they would draw the head further below the
// middle than the limit: the centre first sinks toward `safeElevation` (any height between the two
// clears the terrain), then the pitch flattens in whole degrees down to `minPitch` if that fits.
HeadFit fitHeadInView(const CameraLook& camera, const LngLat& head, double headElevation,
                      double safeElevation, double limitPx, double minPitch);

}  // namespace crestova
