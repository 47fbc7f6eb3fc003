#pragma once
// Where the sun stands for a given instant: the low-precision formulas of the Astronomical Almanac,
// good to about a minute of time for sunrise and sunset between 1950 and 2050.

#include <cstdint>

namespace crestova {

struct SolarPosition {
  double declinationDeg = 0.0;
  double rightAscensionDeg = 0.0;
  double equationOfTimeMinutes = 0.0;  // apparent minus mean solar time
};

SolarPosition solarPosition(std::int64_t epochMs);

}  // namespace crestova
