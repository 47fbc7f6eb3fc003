#pragma once
// Colouring the route line by slope: a line-gradient expression over line progress.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "scene/drawn_line.h"
#include "track/track.h"

namespace crestova {

// "#rrggbb" for a grade in percent (sign ignored): green when flat, purple when steep.
std::string slopeColour(double gradePercent);

// The ["interpolate", ["linear"], ["line-progress"], ...] expression, or none for a track that
// has fewer than two points or no length.
std::optional<nlohmann::json> buildSlopeGradient(const Track& track);
// The same for the drawn line that keeps only some of the track's points: each stop sits where its
// point lies on that line. `cum`: the track's cumulative distances.
std::optional<nlohmann::json> buildSlopeGradient(const Track& track, const std::vector<double>& cum,
                                                 const scene::DrawnLine& line);

}  // namespace crestova
