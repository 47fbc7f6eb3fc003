#pragma once
// Colouring the route line by slope: a line-gradient expression over line progress.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "track/track.h"

namespace crestova {

// "#rrggbb" for a grade in percent (sign ignored): green when flat, purple when steep.
std::string slopeColour(double gradePercent);

// The ["interpolate", ["linear"], ["line-progress"], ...] expression, or none for a track that
// has fewer than two points or no length.
std::optional<nlohmann::json> buildSlopeGradient(const Track& track);

}  // namespace crestova
