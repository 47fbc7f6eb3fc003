#pragma once
// A point on the ground as a track holds it.

#include <optional>

namespace crestova {

// [longitude, latitude] or [longitude, latitude, elevation], degrees and metres.
struct Position {
  double lon = 0.0;
  double lat = 0.0;
  std::optional<double> ele;

  friend bool operator==(const Position&, const Position&) = default;
};

}  // namespace crestova
