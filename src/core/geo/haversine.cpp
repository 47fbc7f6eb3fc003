#include "geo/haversine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace crestova {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

// Half the difference in radians. A file may hold coordinates far outside the globe, whose
// difference overflows; halving them first keeps it finite.
double halfDifference(double a, double b) {
  const double difference = b - a;
  return std::isfinite(difference) ? difference * kRad / 2.0 : (b / 2.0 - a / 2.0) * kRad;
}

}  // namespace

double haversineMeters(double lonA, double latA, double lonB, double latB) {
  const double phi1 = latA * kRad;
  const double phi2 = latB * kRad;
  const double sinDPhi = std::sin(halfDifference(latA, latB));
  const double sinDLambda = std::sin(halfDifference(lonA, lonB));
  // Within 0..1 for latitudes on the globe, up to rounding; off it for others, which would give NaN.
  const double h =
      std::clamp(sinDPhi * sinDPhi + std::cos(phi1) * std::cos(phi2) * sinDLambda * sinDLambda, 0.0, 1.0);
  return 2.0 * kEarthRadiusMeters * std::asin(std::sqrt(h));
}

}  // namespace crestova
