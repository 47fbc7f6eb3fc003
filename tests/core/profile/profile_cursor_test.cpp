/*
 * Checks the cursor that reads a position, given as a fraction of the track length, off the
 * profile, and the label made from it. Fractions outside 0 to 1 are held at the nearer end, and a
 * one-point track gives no cursor.
 */
#include "profile/profile_cursor.h"

#include <gtest/gtest.h>

#include "core/profile/profile_tracks.h"
#include "i18n/translate.h"

namespace crestova::profile {
namespace {

TEST(ProfileCursorTest, InterpolatesBetweenNeighbouringPoints) {
  i18n::setCurrentLanguage("en");
  // 4 km from 1000 m to 1400 m, 100 m per kilometre.
  const auto s =
      buildProfileSeries(crestova::testing::straightTrack(5, 4000, [](int i) { return 1000.0 + 100 * i; }));
  // A fraction of 0.3 is 1.2 km, a fifth of the way from 1100 m to 1200 m, hence 1120.
  const struct {
    double fraction;
    double x;
    double elevation;
  } cases[] = {{0, 4, 1000},  {0.3, 4 + 0.3 * 992, 1120}, {0.5, 500, 1200}, {1, 996, 1400}, {-2, 4, 1000},
               {7, 996, 1400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fraction);
    const auto cursor = sampleCursor(s, c.fraction);
    ASSERT_TRUE(cursor);
    EXPECT_NEAR(cursor->x, c.x, 1e-9);
    EXPECT_NEAR(cursor->elevation, c.elevation, 0.01);
    EXPECT_NEAR(cursor->y, 6 + (1400 - c.elevation) / 400 * 94, 0.01);
  }
  EXPECT_EQ(cursorLabel(s, *sampleCursor(s, 0.3)), "1120 m \u00b7 1.2 km");
}

TEST(ProfileCursorTest, FlatTrackShowsOnlyTheDistance) {
  i18n::setCurrentLanguage("en");
  const auto s = buildProfileSeries(crestova::testing::straightTrack(5, 4000, [](int) { return 700.5; }));
  const auto cursor = sampleCursor(s, 0.5);
  ASSERT_TRUE(cursor);
  // Without a height range the cursor sits midway between 6 and 100.
  EXPECT_EQ(cursor->y, 53);
  EXPECT_EQ(cursorLabel(s, *cursor), "2.0 km");
  EXPECT_FALSE(sampleCursor(buildProfileSeries(crestova::testing::straightTrack(1, 0, nullptr)), 0.5));
}

}  // namespace
}  // namespace crestova::profile
