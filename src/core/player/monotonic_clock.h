#pragma once
// A monotonic millisecond clock, injected so that playback and tile back-off run on fake time in tests.

namespace crestova {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  // Milliseconds since an arbitrary fixed origin; never goes backwards.
  virtual double nowMs() const = 0;
};

// The real clock (std::chrono::steady_clock).
class SteadyMonotonicClock final : public MonotonicClock {
 public:
  double nowMs() const override;
};

}  // namespace crestova
