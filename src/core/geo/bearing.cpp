/*
 * Solves two great-circle problems on a sphere, the direction from one point to another and the
 * point at a given direction and distance, taking and returning degrees but computing in radians.
 */
#include "geo/bearing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geo/haversine.h"

namespace crestova {
namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr double kDeg = 180.0 / std::numbers::pi;

}  // namespace

double bearingDegrees(const LngLat& from, const LngLat& to) {
  const double phi1 = from.lat * kRad;
  const double phi2 = to.lat * kRad;
  const double dLambda = (to.lon - from.lon) * kRad;
  const double y = std::sin(dLambda) * std::cos(phi2);
  const double x = std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(dLambda);
  // atan2 gives -180 to 180 degrees; adding 360 before fmod turns -90 into 270 and leaves 90 at
  // 90.
  const double degrees = std::fmod(std::atan2(y, x) * kDeg + 360.0, 360.0);
  // fmod can leave 360 itself for tiny negative angles.
  return degrees >= 360.0 ? 0.0 : degrees;
}

LngLat destinationPoint(const LngLat& from, double bearing, double distanceMeters) {
  const double delta = distanceMeters / kEarthRadiusMeters;
  const double theta = bearing * kRad;
  const double phi1 = from.lat * kRad;
  const double lambda1 = from.lon * kRad;
  const double sinPhi2 =
      std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta);
  // Rounding can push the sine just past 1 near a pole, where asin would return NaN.
  const double phi2 = std::asin(std::clamp(sinPhi2, -1.0, 1.0));
  const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                              std::cos(delta) - std::sin(phi1) * sinPhi2);
  // 540 is 360 + 180: a longitude of 190 becomes 730, fmod leaves 10, and the result is -170.
  double lon = std::fmod(lambda2 * kDeg + 540.0, 360.0) - 180.0;
  return {lon, phi2 * kDeg};
}

}  // namespace crestova
