#pragma once
// Smoothing of the camera: bearing along the shorter arc, and the asymmetric terrain-safety values
// (rise and flatten at once, sink and tilt back gradually).

#include <optional>

namespace crestova {

// Moves `current` toward `target` by `factor` of the shorter arc; result in 0..360.
double smoothBearing(double current, double target, double factor);

// The camera's centre elevation and pitch after safety smoothing.
class SafetySmoother {
 public:
  // First value taken as is; higher values at once; lower ones approached by `factor`.
  double smoothElev(double value, double factor);
  // First value taken as is; lower values at once; higher ones approached by `factor`.
  double smoothPitch(double value, double factor);
  // Takes an elevation at once, lower ones too (between the smoothed and the wanted one).
  double settleElev(double value);
  void clear();

  std::optional<double> elev() const { return elev_; }
  std::optional<double> pitch() const { return pitch_; }

 private:
  std::optional<double> elev_;
  std::optional<double> pitch_;
};

}  // namespace crestova
