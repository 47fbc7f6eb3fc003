/*
 * Matches the intensity word exactly and case-sensitively, so an unknown or empty word falls
 * through to the generic pattern.
 */
#include "host/haptics.h"

namespace crestova::host {

HapticPattern hapticPatternFor(std::string_view intensity) {
  if (intensity == "error" || intensity == "warning") return HapticPattern::LevelChange;
  if (intensity == "success") return HapticPattern::Alignment;
  return HapticPattern::Generic;
}

}  // namespace crestova::host
