/*
 * Checks the mapping from intensity names to haptic patterns.
 */
#include "host/haptics.h"

#include <gtest/gtest.h>

namespace crestova::host {
namespace {

TEST(HapticPattern, IntensitiesMapToThreePatterns) {
  const struct {
    const char* intensity;
    HapticPattern pattern;
  } cases[] = {
      {"error", HapticPattern::LevelChange}, {"warning", HapticPattern::LevelChange},
      {"success", HapticPattern::Alignment}, {"light", HapticPattern::Generic},
      {"medium", HapticPattern::Generic},    {"heavy", HapticPattern::Generic},
      {"", HapticPattern::Generic},          {"Error", HapticPattern::Generic},
      {"boom", HapticPattern::Generic},
  };
  // Names are matched with their case, so "Error" is not "error"; it gets Generic, as the empty
  // and the unknown name do, and no input is an error.
  for (const auto& c : cases) EXPECT_EQ(hapticPatternFor(c.intensity), c.pattern) << c.intensity;
}

}  // namespace
}  // namespace crestova::host
