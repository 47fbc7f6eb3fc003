#include "core/player/head_in_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/player/camera_follow.h"

namespace crestova {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;
// The renderer's sphere, and its tiles of 512 pixels.
constexpr double kEarthRadius = 6371008.8;
constexpr double kTilePixels = 512;
constexpr double kHeadDropShare = 0.3;
constexpr int kElevationSteps = 40;

bool fits(const CameraLook& camera, const LngLat& head, double headElevation, double limitPx) {
  const auto drop = pixelsBelowTarget(camera, head, headElevation);
  return drop && *drop <= limitPx;
}

}  // namespace

std::optional<double> pixelsBelowTarget(const CameraLook& camera, const LngLat& point, double elevation) {
  const double cosLat = std::cos(camera.centre.lat * kRad);
  const double pixelsPerMeter =
      kTilePixels * std::exp2(camera.zoom) / (2 * std::numbers::pi * kEarthRadius * cosLat);
  const double east = (point.lon - camera.centre.lon) * kRad * kEarthRadius * cosLat;
  const double north = (point.lat - camera.centre.lat) * kRad * kEarthRadius;
  const double b = camera.bearing * kRad;
  const double p = camera.pitch * kRad;
  const double ahead = (east * std::sin(b) + north * std::cos(b)) * pixelsPerMeter;
  const double up = (elevation - camera.centreElevation) * pixelsPerMeter;
  const double focal = 0.5 / std::tan(kCameraFovRadians / 2) * camera.viewHeightPx;
  const double depth = focal + ahead * std::sin(p) - up * std::cos(p);
  if (depth <= 1) return std::nullopt;
  return -(ahead * std::cos(p) + up * std::sin(p)) * focal / depth;
}

double headDropLimitPx(double freeHeightPx) { return kHeadDropShare * freeHeightPx; }

HeadFit fitHeadInView(const CameraLook& camera, const LngLat& head, double headElevation,
                      double safeElevation, double limitPx, double minPitch) {
  CameraLook look = camera;
  if (fits(look, head, headElevation, limitPx)) return {look.centreElevation, look.pitch};

  // Sinking the centre raises the head on screen; the safe elevation is as low as it may go.
  if (safeElevation < look.centreElevation) {
    CameraLook low = look;
    low.centreElevation = safeElevation;
    if (fits(low, head, headElevation, limitPx)) {
      double fitting = safeElevation;
      double failing = look.centreElevation;
      for (int k = 0; k < kElevationSteps; ++k) {
        low.centreElevation = (fitting + failing) / 2;
        (fits(low, head, headElevation, limitPx) ? fitting : failing) = low.centreElevation;
      }
      return {fitting, look.pitch};
    }
    look.centreElevation = safeElevation;
  }

  // A flatter view shows a height difference smaller: keep the steepest pitch that fits. When none
  // does (the head lies far behind the target rather than below it), flattening does not help.
  for (double p = std::floor(look.pitch); p >= minPitch; p -= 1) {
    CameraLook flatter = look;
    flatter.pitch = p;
    if (fits(flatter, head, headElevation, limitPx)) return {look.centreElevation, p};
  }
  return {look.centreElevation, look.pitch};
}

}  // namespace crestova
