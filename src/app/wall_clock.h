#pragma once
// The one wall clock of the controller: epoch milliseconds (file names, creation times, cache ages,
// ids), given by the wiring so that tests can fix it.

#include <chrono>
#include <cstdint>
#include <functional>

namespace crestova::app {

using WallClock = std::function<std::int64_t()>;

inline WallClock systemWallClock() {
  return [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
}

inline std::chrono::system_clock::time_point wallTime(std::int64_t epochMs) {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(epochMs));
}

}  // namespace crestova::app
