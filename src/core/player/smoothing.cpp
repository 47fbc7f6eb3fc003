/*
 * Eases camera values from call to call: the bearing without memory, elevation and pitch against
 * the last value kept in the smoother.
 */
#include "core/player/smoothing.h"

#include <cmath>

namespace crestova {

namespace {

double positiveMod(double a, double m) {
  const double r = std::fmod(a, m);
  return r < 0 ? r + m : r;
}

}  // namespace

double smoothBearing(double current, double target, double factor) {
  // From 350 to 10: (10 - 350 + 540) mod 360 - 180 = 20, so the turn passes through north.
  const double d = positiveMod(target - current + 540.0, 360.0) - 180.0;
  return positiveMod(current + factor * d + 360.0, 360.0);
}

double SafetySmoother::smoothElev(double value, double factor) {
  if (!elev_ || value > *elev_) {
    elev_ = value;
  } else {
    *elev_ += (value - *elev_) * factor;
  }
  return *elev_;
}

double SafetySmoother::smoothPitch(double value, double factor) {
  if (!pitch_ || value < *pitch_) {
    pitch_ = value;
  } else {
    *pitch_ += (value - *pitch_) * factor;
  }
  return *pitch_;
}

double SafetySmoother::settleElev(double value) {
  elev_ = value;
  return value;
}

void SafetySmoother::clear() {
  elev_.reset();
  pitch_.reset();
}

}  // namespace crestova
