#pragma once
// The travel-speed slider: whole positions 0 to 1000 on a logarithmic scale of 10 to 100000 km/h.

namespace crestova::ui {

inline constexpr double kMinSpeedKmh = 10.0;
inline constexpr double kMaxSpeedKmh = 100000.0;
inline constexpr int kSpeedSliderMax = 1000;

// Slider position for a speed (clamped), rounded to a whole position.
int speedToSlider(double kmh);

// Speed for a position (clamped), rounded to 1, 10, 50 or 500 km/h by magnitude.
double sliderToSpeed(double position);

}  // namespace crestova::ui
