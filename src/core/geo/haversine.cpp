#include "geo/haversine.h"

#include <cmath>
#include <numbers>

namespace crestova {

double haversineMeters(double lonA, double latA, double lonB, double latB) {
  constexpr double kRad = std::numbers::pi / 180.0;
  const double phi1 = latA * kRad;
  const double phi2 = latB * kRad;
  const double sinDPhi = std::sin((latB - latA) * kRad / 2.0);
  const double sinDLambda = std::sin((lonB - lonA) * kRad / 2.0);
  const double h = sinDPhi * sinDPhi + std::cos(phi1) * std::cos(phi2) * sinDLambda * sinDLambda;
  return 2.0 * kEarthRadiusMeters * std::asin(std::sqrt(h));
}

}  // namespace crestova
