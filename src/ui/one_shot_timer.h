#pragma once
// One-shot timers behind an interface, so toasts and long presses can be driven step by step in tests.

#include <functional>
#include <memory>

class QTimer;

namespace crestova::ui {

class OneShotTimer {
 public:
  virtual ~OneShotTimer() = default;
  // (Re)starts the timer; onTimeout runs once, ms later, unless stopped first.
  virtual void start(int ms, std::function<void()> onTimeout) = 0;
  virtual void stop() = 0;
  virtual bool isActive() const = 0;
};

using TimerFactory = std::function<std::unique_ptr<OneShotTimer>()>;

// Timers on the Qt event loop.
TimerFactory qtTimerFactory();

}  // namespace crestova::ui
