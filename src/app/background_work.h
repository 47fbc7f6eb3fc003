#pragma once
// Work that must not hold up the window (reading and decoding a big bundle, storing its photos), and
// delayed actions on the event thread.

#include <functional>

namespace crestova::app {

class BackgroundWork {
 public:
  virtual ~BackgroundWork() = default;
  // `work` runs off the event thread; `done` runs on the event thread after it. `work` must not touch
  // the controller's state: it gets its inputs by value and leaves its results for `done`.
  virtual void run(std::function<void()> work, std::function<void()> done) = 0;
  // `action` runs on the event thread `ms` milliseconds later.
  virtual void later(int ms, std::function<void()> action) = 0;
};

}  // namespace crestova::app
