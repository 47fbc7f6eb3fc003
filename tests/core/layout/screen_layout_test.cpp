/*
 * Checks the pixel geometry that computeScreenLayout derives from a window size and two flags, one
 * for the profile bar and one for the update banner. One test compares exact rectangles at chosen
 * sizes on both sides of the switch between wide and narrow; another sweeps a grid of sizes and
 * asserts only how the panels relate to each other and to the camera padding. The remaining tests
 * hand a computed layout to the helpers that place sheets, the recording box, the flag modal and
 * toasts.
 */
#include "layout/screen_layout.h"

#include <gtest/gtest.h>

#include <ostream>

namespace crestova::layout {

// GoogleTest finds PrintTo by argument-dependent lookup, so both overloads must stay in the
// namespace of the types they print. Moved into the unnamed namespace below, they would no longer
// be picked up for failure messages.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

void PrintTo(const MapControlInsets& i, std::ostream* os) {
  *os << "{top " << i.top << ", side " << i.side << ", bottom " << i.bottom << ", button " << i.button
      << ", bottomSide " << i.bottomSide << "}";
}

namespace {

const MapControlInsets kWideControls{12, 12, 8, 40, 8};
// The 116 is also the height of the docked narrow toolbar, so the two expectations have to change
// together.
const MapControlInsets kNarrowControls{12, 12, 116, 44, 8};

TEST(ScreenLayout, WindowSizes) {
  struct Case {
    const char* name;
    int width, height;
    bool wide;
    Rect toolbar, profileBar;
    double padding, paddingWithProfile;
    MapControlInsets controls;
  };
  // clang-format off
  const Case cases[] = {
      {"1280x800, the default", 1280, 800, true,
       {200, 714, 880, 68}, {200, 606, 880, 92}, 86, 194, kWideControls},
      {"1000x600, toolbar at its widest", 1000, 600, true,
       {60, 514, 880, 68}, {60, 406, 880, 92}, 86, 194, kWideControls},
      {"720x700, the narrowest wide", 720, 700, true,
       {18, 614, 684, 68}, {18, 506, 684, 92}, 86, 194, kWideControls},
      {"719x700, the widest narrow", 719, 700, false,
       {0, 584, 719, 116}, {8, 480, 703, 88}, 132, 232, kNarrowControls},
      {"360x480, the minimum", 360, 480, false,
       {0, 364, 360, 116}, {8, 260, 344, 88}, 132, 232, kNarrowControls},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The banner flag is left out here; the zero topInset expected further down relies on it
    // defaulting to off.
    const ScreenLayout hidden = computeScreenLayout({c.width, c.height, false});
    const ScreenLayout shown = computeScreenLayout({c.width, c.height, true});
    EXPECT_EQ(hidden.wide, c.wide);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    EXPECT_EQ(hidden.window, (Rect{0, 0, c.width, c.height}));
    EXPECT_EQ(hidden.toolbar, c.toolbar);
    EXPECT_EQ(hidden.profileBar, c.profileBar);
    // Wide, the padding is the distance from the window's bottom to the top of the toolbar, 800 -
    // 714 = 86, or of the profile bar, 800 - 606 = 194. Narrow adds a gap to each: at 719x700, 116
    // becomes 132 and 220 becomes 232.
    EXPECT_EQ(hidden.cameraBottomPadding, c.padding);
    EXPECT_EQ(shown.cameraBottomPadding, c.paddingWithProfile);
    EXPECT_EQ(hidden.mapControls, c.controls);
    // Only the camera cares whether the profile is shown.
    EXPECT_EQ(shown.toolbar, hidden.toolbar);
    EXPECT_EQ(shown.profileBar, hidden.profileBar);
    EXPECT_EQ(shown.mapControls, hidden.mapControls);
    // The update banner spans the top edge, whether shown or not; shown, it pushes what stands along
    // the top edge down by its height, and only that.
    EXPECT_EQ(hidden.updateBanner, (Rect{0, 0, c.width, kUpdateBannerHeight}));
    EXPECT_EQ(hidden.topInset, 0);
    // Changing just the top of a copy makes the comparison below also prove that the other insets
    // ignore the banner.
    MapControlInsets underBanner = c.controls;
    underBanner.top += kUpdateBannerHeight;
    const ScreenLayout banner = computeScreenLayout({c.width, c.height, false, true});
    EXPECT_EQ(banner.updateBanner, hidden.updateBanner);
    EXPECT_EQ(banner.topInset, kUpdateBannerHeight);
    EXPECT_EQ(banner.mapControls, underBanner);
    EXPECT_EQ(banner.toolbar, hidden.toolbar);
    EXPECT_EQ(banner.cameraBottomPadding, hidden.cameraBottomPadding);
  }
}

TEST(ScreenLayout, NothingCoveredIsLeftToTheCamera) {
  // The widths step from 717 to 724, so the exact switch at 720 is pinned by the table above, not
  // here. ASSERT ends the test at the first failing size instead of repeating one fault across the
  // grid.
  for (int width = 360; width <= 1600; width += 7) {
    for (int height = 480; height <= 1000; height += 13) {
      SCOPED_TRACE(testing::Message() << width << "x" << height);
      const ScreenLayout hidden = computeScreenLayout({width, height, false});
      const ScreenLayout shown = computeScreenLayout({width, height, true});
      // Both panels inside the window, the profile above the toolbar.
      ASSERT_GE(hidden.toolbar.x, 0);
      ASSERT_LE(hidden.toolbar.x + hidden.toolbar.width, width);
      ASSERT_LE(hidden.toolbar.bottom(), height);
      ASSERT_GE(hidden.profileBar.x, 0);
      ASSERT_LE(hidden.profileBar.x + hidden.profileBar.width, width);
      ASSERT_LT(hidden.profileBar.bottom(), hidden.toolbar.y);
      // The camera keeps clear of the toolbar, and of the profile when shown.
      ASSERT_GE(hidden.cameraBottomPadding, height - hidden.toolbar.y);
      // Strictly less, because a hidden profile bar must not reserve its space: at 1280x800 that
      // is 86 against 194.
      ASSERT_LT(hidden.cameraBottomPadding, height - hidden.profileBar.y);
      ASSERT_GE(shown.cameraBottomPadding, height - shown.profileBar.y);
      // Narrow, the map's bottom-corner controls stand clear of the docked toolbar.
      if (!hidden.wide) {
        ASSERT_GE(hidden.mapControls.bottom, height - hidden.toolbar.y);
      }
    }
  }
}

TEST(ScreenLayout, Sheets) {
  struct Case {
    const char* name;
    int width, height;
    SheetKind kind;
    int preferredHeight;
    Rect expected;
  };
  // Wide sheets are centred on both axes: x = (1280 - 520) / 2 = 380, and a preferred height of
  // 900 is cut to 0.86 * 800 = 688, which gives y = 56. Narrow ones end at the window's bottom, so
  // y = 900 - 765 = 135. The library takes its maximum height whatever is preferred, hence 720 for
  // both 2000 and 300.
  const Case cases[] = {
      {"wide: centred at its content's height", 1280, 800, SheetKind::Standard, 400, {380, 200, 520, 400}},
      {"wide: at most 86 % of the height", 1280, 800, SheetKind::Standard, 900, {380, 56, 520, 688}},
      {"wide library: wider, at most 90 %", 1280, 800, SheetKind::Library, 2000, {230, 40, 820, 720}},
      {"720 px: the sheet keeps its width", 720, 700, SheetKind::Standard, 300, {100, 200, 520, 300}},
      {"720 px: the library keeps 18 px in", 720, 700, SheetKind::Library, 1000, {18, 35, 684, 630}},
      {"narrow: docked to the bottom, full width", 600, 900, SheetKind::Standard, 300, {0, 600, 600, 300}},
      {"narrow: at most 85 % of the height", 600, 900, SheetKind::Standard, 2000, {0, 135, 600, 765}},
      {"narrow library: as any sheet", 600, 900, SheetKind::Library, 2000, {0, 135, 600, 765}},
      {"wide library: its full height with few cards",
       1280,
       800,
       SheetKind::Library,
       300,
       {230, 40, 820, 720}},
      {"narrow library: its full height with few cards",
       600,
       900,
       SheetKind::Library,
       200,
       {0, 135, 600, 765}},
      {"the minimum window", 360, 480, SheetKind::Standard, 1000, {0, 72, 360, 408}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenLayout layout = computeScreenLayout({c.width, c.height, false});
    EXPECT_EQ(sheetWidth(layout, c.kind), c.expected.width);
    EXPECT_EQ(sheetRect(layout, c.kind, c.preferredHeight), c.expected);
  }
}

TEST(ScreenLayout, RecordingBoxFlagModalAndToasts) {
  const ScreenLayout wide = computeScreenLayout({1280, 800, false});
  const ScreenLayout minimum = computeScreenLayout({360, 480, false});

  // The recording box: 120 px above the bottom edge, at most 420 px and 90 % wide.
  EXPECT_EQ(recordingBoxWidth(wide), 420);
  // The top is 800 - 120 - 60 = 620, so a taller box grows upwards from a fixed bottom edge.
  EXPECT_EQ(recordingBoxRect(wide, 60), (Rect{430, 620, 420, 60}));
  EXPECT_EQ(recordingBoxWidth(minimum), 324);
  EXPECT_EQ(recordingBoxRect(minimum, 60), (Rect{18, 300, 324, 60}));

  // The flag modal: centred, at most 420 px wide, never closer than 12 px to the top.
  EXPECT_EQ(flagModalWidth(wide), 420);
  EXPECT_EQ(flagModalRect(wide, 300), (Rect{430, 250, 420, 300}));
  EXPECT_EQ(flagModalWidth(minimum), 324);
  // Centring alone would give y = (480 - 470) / 2 = 5, so the 12 px minimum decides.
  EXPECT_EQ(flagModalRect(minimum, 470), (Rect{18, 12, 324, 470}));

  // Toasts: centred near the top edge.
  EXPECT_EQ(wide.errorToastTopCentre, (Point{640, 12}));
  EXPECT_EQ(minimum.errorToastTopCentre, (Point{180, 12}));
  // A status toast needs its own width to be centred, (1280 - 200) / 2 = 540, whereas the error
  // toast gets just an anchor point at half the window's width.
  EXPECT_EQ(statusToastRect(wide, 200, 40), (Rect{540, 16, 200, 40}));
  EXPECT_EQ(statusToastRect(minimum, 300, 40), (Rect{30, 16, 300, 40}));
  // Below the update banner while it is shown, as the top corners' controls are.
  const ScreenLayout banner = computeScreenLayout({1280, 800, true, true});
  EXPECT_EQ(banner.errorToastTopCentre, (Point{640, 12 + kUpdateBannerHeight}));
  EXPECT_EQ(statusToastRect(banner, 200, 40), (Rect{540, 16 + kUpdateBannerHeight, 200, 40}));
}

}  // namespace
}  // namespace crestova::layout
