#include "geo/lookup_box.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace crestova {

Bounds padBounds(const Bounds& box, double km) {
  const double mid = (box.south + box.north) / 2.0;
  const double dLat = km / 111.0;
  const double dLon = km / (111.0 * std::cos(mid * std::numbers::pi / 180.0));
  return {box.west - dLon, box.south - dLat, box.east + dLon, box.north + dLat};
}

std::string boxKey(const Bounds& box) {
  return fixedNumber(box.west, 2) + "," + fixedNumber(box.south, 2) + "," + fixedNumber(box.east, 2) + "," +
         fixedNumber(box.north, 2);
}

std::string shortestNumber(double value) {
  if (value == 0.0) return "0";  // also negative zero, as a script's number-to-text gives it
  char buffer[400];
  // Fixed notation as a script prints coordinates: an Overpass box never reads "1e-04".
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

std::string fixedNumber(double value, int decimals) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

}  // namespace crestova
