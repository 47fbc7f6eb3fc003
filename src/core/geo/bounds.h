#pragma once
// A box [west, south, east, north] in degrees.

namespace crestova {

struct Bounds {
  double west = 0.0;
  double south = 0.0;
  double east = 0.0;
  double north = 0.0;

  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace crestova
