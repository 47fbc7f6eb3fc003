#pragma once
// Boxes for the caches of outside data: a box enlarged by a distance, and its text key.

#include <string>

#include "geo/bounds.h"

namespace crestova {

// [west - dLon, south - dLat, east + dLon, north + dLat]; dLat = km / 111, dLon = km / (111 cos(mid lat)).
Bounds padBounds(const Bounds& box, double km);

// "west,south,east,north", each fixed-point with two decimals: "8.83,41.72,9.36,42.53".
std::string boxKey(const Bounds& box);

// The shortest decimal text that reads back to the same double ("41.71676198198198", "0.1", "9").
std::string shortestNumber(double value);

// Fixed-point with the given decimals, "-" kept for negative zero as printf does.
std::string fixedNumber(double value, int decimals);

}  // namespace crestova
