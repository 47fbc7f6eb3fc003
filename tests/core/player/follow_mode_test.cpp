/*
 * Checks that the follow mode table, the code lookups and the English labels agree, and how the
 * two lookups differ on a code they don't know.
 */
#include "core/player/follow_mode.h"

#include <gtest/gtest.h>

#include "i18n/translate.h"

namespace crestova {
namespace {

TEST(FollowModes, CodesReadAndWriteBack) {
  struct Case {
    const char* code;
    FollowMode mode;
    const char* englishLabel;
  };
  const Case cases[] = {{"chase", FollowMode::Chase, "Chase"},
                        {"topdown", FollowMode::TopDown, "Top-down"},
                        {"side", FollowMode::Side, "Side"}};
  // Must stop the test on a mismatch, since the loop indexes cases by the size of kFollowModes.
  ASSERT_EQ(std::size(cases), kFollowModes.size());
  for (std::size_t i = 0; i < kFollowModes.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.code);
    EXPECT_EQ(kFollowModes[i].code, c.code);  // the picker's order
    EXPECT_EQ(findFollowMode(c.code), c.mode);
    EXPECT_EQ(parseFollowMode(c.code), c.mode);
    EXPECT_EQ(followModeCode(c.mode), c.code);
    EXPECT_EQ(i18n::translateIn("en", kFollowModes[i].labelKey), c.englishLabel);
  }
}

TEST(FollowModes, AnUnknownCodeIsNoneOrFollowsAsChase) {
  // Matching is exact: a capital letter or a trailing space is enough to make a code unknown.
  for (const char* code : {"", "orbit", "Side", "topdown "}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(findFollowMode(code), std::nullopt);
    EXPECT_EQ(parseFollowMode(code), FollowMode::Chase);
  }
}

}  // namespace
}  // namespace crestova
