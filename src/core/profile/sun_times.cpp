/*
 * Finds sunrise and sunset as equal spans either side of solar noon. sunTimesAt takes the day's
 * local noon, gets the sun's position there and leaves the rest to sunTimesForNoon, which a caller
 * with many places on one day can use directly.
 */
#include "profile/sun_times.h"

#include <cmath>
#include <ctime>
#include <numbers>

namespace crestova {
namespace {

constexpr double kRad = std::numbers::pi / 180.0;
constexpr std::int64_t kMsPerDay = 86400000;
// Refraction at the horizon and the sun's radius: the upper limb touches the horizon.
constexpr double kHorizonDeg = -0.833;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  // Plain division rounds towards zero: -1 / 1000 gives 0, where the second that holds that
  // instant is -1.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::int64_t localNoonMs(std::int64_t instantMs) {
  const std::time_t seconds = static_cast<std::time_t>(floorDiv(instantMs, 1000));
  std::tm tm{};
  localtime_r(&seconds, &tm);
  tm.tm_hour = 12;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  // Noon may differ from the instant in daylight saving, so mktime decides.
  tm.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
}

std::optional<SunTimes> sunTimesForNoon(double latitude, double longitude, std::int64_t noonMs,
                                        const SolarPosition& sunAtNoon) {
  const double phi = latitude * kRad;
  const double delta = sunAtNoon.declinationDeg * kRad;
  const double cosH =
      (std::sin(kHorizonDeg * kRad) - std::sin(phi) * std::sin(delta)) / (std::cos(phi) * std::cos(delta));
  // NaN at the poles themselves (cos phi = 0) fails both tests below, so reject it explicitly.
  if (!(cosH >= -1.0 && cosH <= 1.0)) return std::nullopt;
  const double hourAngleDeg = std::acos(cosH) / kRad;
  // Minutes after midnight UTC, four per degree: 15° east with an equation of time of 0 gives 660,
  // or 11:00.
  const double solarNoonMin = 720.0 - 4.0 * longitude - sunAtNoon.equationOfTimeMinutes;
  const std::int64_t utcDayStart = floorDiv(noonMs, kMsPerDay) * kMsPerDay;
  SunTimes times;
  // An hour angle of 90° puts sunrise 360 minutes before solar noon.
  times.sunriseMs = utcDayStart + std::llround((solarNoonMin - 4.0 * hourAngleDeg) * 60000.0);
  times.sunsetMs = utcDayStart + std::llround((solarNoonMin + 4.0 * hourAngleDeg) * 60000.0);
  return times;
}

std::optional<SunTimes> sunTimesAt(double latitude, double longitude, std::int64_t instantMs) {
  const std::int64_t noon = localNoonMs(instantMs);
  return sunTimesForNoon(latitude, longitude, noon, solarPosition(noon));
}

}  // namespace crestova
