/*
 * Maps speeds to slider positions and back on a logarithmic scale, so equal slider steps multiply
 * the speed equally.
 */
#include "ui/travel_speed.h"

#include <algorithm>
#include <cmath>

namespace crestova::ui {

int speedToSlider(double kmh) {
  // std::clamp lets NaN through, and converting NaN to int is undefined.
  if (std::isnan(kmh)) kmh = kMinSpeedKmh;
  const double speed = std::clamp(kmh, kMinSpeedKmh, kMaxSpeedKmh);
  // 10000 is the ratio of highest to lowest speed; 1000 km/h gives 1000 * log(100) / log(10000) =
  // 500.
  const double position = kSpeedSliderMax * std::log(speed / kMinSpeedKmh) / std::log(10000.0);
  return static_cast<int>(std::floor(position + 0.5));
}

double sliderToSpeed(double position) {
  if (std::isnan(position)) position = 0.0;
  const double p = std::clamp(position, 0.0, static_cast<double>(kSpeedSliderMax));
  const double raw = kMinSpeedKmh * std::pow(10000.0, p / kSpeedSliderMax);
  // Halves round up, as the slider's readout always has.
  auto roundTo = [raw](double step) { return std::floor(raw / step + 0.5) * step; };
  if (raw < 100.0) return roundTo(1.0);
  if (raw < 1000.0) return roundTo(10.0);
  if (raw < 10000.0) return roundTo(50.0);
  return roundTo(500.0);
}

}  // namespace crestova::ui
