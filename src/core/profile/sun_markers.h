#pragma once
// Sunrise and sunset along a planned walk: where on the track the walker meets them when leaving at
// the departure time and moving at a steady speed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profile/profile_markers.h"
#include "track/track.h"

namespace crestova {

// cum: cumulative distances of the points in metres. departureMs: the start instant. Nothing for
// fewer than 2 points or a speed that is not positive; speeds below 1 km/h count as 1 km/h.
std::vector<SunMarker> computeSunMarkers(const std::vector<Position>& points, const std::vector<double>& cum,
                                         std::int64_t departureMs, double speedKmh);

// The same with the departure as local date and time text (YYYY-MM-DDTHH:MM); nothing when the
// text does not read as one.
std::vector<SunMarker> computeSunMarkers(const std::vector<Position>& points, const std::vector<double>& cum,
                                         std::string_view departureLocal, double speedKmh);

// "↑ 06:12" for a sunrise, "↓ 21:03" for a sunset, in local time.
std::string sunMarkerLabel(const SunMarker& mark);

}  // namespace crestova
