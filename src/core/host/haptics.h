#pragma once
// Haptic feedback: which of the system's patterns an intensity plays.

#include <string_view>

namespace crestova::host {

enum class HapticPattern {
  Generic,
  Alignment,
  LevelChange,
};

// "error" and "warning": LevelChange; "success": Alignment; anything else ("light", "medium", "heavy"):
// Generic.
HapticPattern hapticPatternFor(std::string_view intensity);

}  // namespace crestova::host
