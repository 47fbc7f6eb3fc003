#pragma once
// Where the profile's cursor stands for a playback fraction, and what its label reads.

#include <optional>
#include <string>

#include "profile/profile_series.h"

namespace crestova::profile {

struct CursorSample {
  double fraction = 0.0;  // clamped to 0..1
  double x = 0.0;         // chart units
  double y = 0.0;
  double distance = 0.0;   // metres from the start
  double elevation = 0.0;  // interpolated between the neighbouring points
};

// Nothing for a series with fewer than 2 points. A binary search: cheap enough for every frame.
std::optional<CursorSample> sampleCursor(const ProfileSeries& series, double fraction);

// "1500 m · 8.4 km", or only the distance when the track has no elevation to speak of.
std::string cursorLabel(const ProfileSeries& series, const CursorSample& sample);

}  // namespace crestova::profile
