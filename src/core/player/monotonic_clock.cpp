/*
 * Reads the steady clock as fractional milliseconds, so intervals below one millisecond survive.
 */
#include "core/player/monotonic_clock.h"

#include <chrono>

namespace crestova {

double SteadyMonotonicClock::nowMs() const {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace crestova
