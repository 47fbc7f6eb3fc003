/*
 * Computes the sun's declination, right ascension and equation of time from an instant alone,
 * keeping angles in degrees and turning to radians for the trigonometry.
 */
#include "profile/solar_position.h"

#include <cmath>
#include <numbers>

namespace crestova {
namespace {

constexpr double kRad = std::numbers::pi / 180.0;

double wrapDegrees(double deg) {
  // fmod keeps the sign of its input: -30 stays -30 here and becomes 330 below.
  const double r = std::fmod(deg, 360.0);
  return r < 0.0 ? r + 360.0 : r;
}

}  // namespace

SolarPosition solarPosition(std::int64_t epochMs) {
  // Days from a fixed reference instant; epoch 0 gives -10957.5.
  const double d = static_cast<double>(epochMs) / 86400000.0 + 2440587.5 - 2451545.0;
  const double meanLongitude = wrapDegrees(280.46 + 0.9856474 * d);
  const double meanAnomaly = wrapDegrees(357.528 + 0.9856003 * d) * kRad;
  const double eclipticLongitude =
      (meanLongitude + 1.915 * std::sin(meanAnomaly) + 0.020 * std::sin(2.0 * meanAnomaly)) * kRad;
  const double obliquity = (23.439 - 4e-7 * d) * kRad;

  SolarPosition pos;
  const double alpha =
      std::atan2(std::cos(obliquity) * std::sin(eclipticLongitude), std::cos(eclipticLongitude)) / kRad;
  pos.rightAscensionDeg = wrapDegrees(alpha);
  pos.declinationDeg = std::asin(std::sin(obliquity) * std::sin(eclipticLongitude)) / kRad;
  // L and alpha sit on either side of 0/360 around the equinox: compare them on -180..180.
  double diff = std::fmod(meanLongitude - pos.rightAscensionDeg, 360.0);
  // A mean longitude of 359 against a right ascension of 1 gives 358, then -2, hence -8 minutes.
  if (diff > 180.0) diff -= 360.0;
  if (diff < -180.0) diff += 360.0;
  pos.equationOfTimeMinutes = 4.0 * diff;
  return pos;
}

}  // namespace crestova
