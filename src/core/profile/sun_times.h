#pragma once
// Sunrise and sunset of a place on a local calendar day. "Local" is this machine's time zone, the
// one the planned departure is written in.

#include <cstdint>
#include <optional>

#include "profile/solar_position.h"

namespace crestova {

struct SunTimes {
  std::int64_t sunriseMs = 0;  // epoch milliseconds
  std::int64_t sunsetMs = 0;
};

// Sunrise and sunset of the local calendar day that contains instantMs; nothing on a day of polar
// night or midnight sun.
std::optional<SunTimes> sunTimesAt(double latitude, double longitude, std::int64_t instantMs);

// 12:00 local time on the local calendar day of instantMs.
std::int64_t localNoonMs(std::int64_t instantMs);

// The same as sunTimesAt for the day whose local noon is noonMs, with the sun's position at that
// noon already known (it is the same for every place on that day).
std::optional<SunTimes> sunTimesForNoon(double latitude, double longitude, std::int64_t noonMs,
                                        const SolarPosition& sunAtNoon);

}  // namespace crestova
