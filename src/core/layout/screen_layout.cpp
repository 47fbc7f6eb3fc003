#include "layout/screen_layout.h"

#include <algorithm>

namespace crestova::layout {
namespace {

constexpr int kFloatMargin = 18;  // floating panels keep this far from the window's edges
constexpr int kToolbarMaxWidth = 880;

constexpr int kProfileWideHeight = 92;
constexpr int kProfileNarrowHeight = 88;
constexpr int kProfileGap = 16;        // between the profile and the toolbar under it
constexpr int kProfileNarrowSide = 8;  // narrow: in from the side edges
// Narrow, the camera also keeps a margin above the docked toolbar, or above the profile when shown.
constexpr int kCameraNarrowMargin = 16;
constexpr int kCameraNarrowProfileMargin = 12;

constexpr int kTopCornerInset = 12;
constexpr int kBottomCornerInset = 8;
constexpr int kControlButtonWide = 40;
constexpr int kControlButtonNarrow = 44;  // for fingers

constexpr int kSheetMaxWidth = 520;
constexpr int kLibraryMaxWidth = 820;
constexpr double kSheetMaxShare = 0.86;
constexpr double kLibraryMaxShare = 0.90;
constexpr double kBottomSheetMaxShare = 0.85;

constexpr int kBoxMaxWidth = 420;  // the recording box and the flag modal
constexpr int kRecordingBoxLift = 120;
constexpr int kModalMinTop = 12;

constexpr int kErrorToastTop = 12;
constexpr int kStatusToastTop = 16;

// An odd remainder goes to the right or bottom: 50 inside 101 starts at 25 and leaves 26. An inner
// size larger than the outer one gives a negative start.
int centred(int outer, int inner) { return (outer - inner) / 2; }

}  // namespace

ScreenLayout computeScreenLayout(const ScreenLayoutInput& input) {
  const int w = input.width;
  const int h = input.height;
  ScreenLayout layout;
  layout.wide = w >= kWideMinWidth;
  layout.window = {0, 0, w, h};
  layout.updateBanner = {0, 0, w, kUpdateBannerHeight};

  if (layout.wide) {
    // Toolbar and profile float one above the other, centred.
    const int floatingWidth = std::min(kToolbarMaxWidth, w - 2 * kFloatMargin);
    const int x = centred(w, floatingWidth);
    layout.toolbar = {x, h - kFloatMargin - kToolbarWideHeight, floatingWidth, kToolbarWideHeight};
    layout.profileBar = {x, layout.toolbar.y - kProfileGap - kProfileWideHeight, floatingWidth,
                         kProfileWideHeight};
    layout.cameraBottomPadding = h - (input.profileShown ? layout.profileBar.y : layout.toolbar.y);
  } else {
    layout.toolbar = {0, h - kToolbarNarrowHeight, w, kToolbarNarrowHeight};
    layout.profileBar = {kProfileNarrowSide, layout.toolbar.y - kProfileGap - kProfileNarrowHeight,
                         w - 2 * kProfileNarrowSide, kProfileNarrowHeight};
    layout.cameraBottomPadding = input.profileShown ? h - layout.profileBar.y + kCameraNarrowProfileMargin
                                                    : h - layout.toolbar.y + kCameraNarrowMargin;
  }

  // The bottom corners are free beside the floating toolbar; narrow, the controls stand on the docked one.
  // The banner covers the top edge; what stands there moves below it.
  layout.topInset = input.updateBannerShown ? layout.updateBanner.bottom() : 0;
  layout.mapControls.top = kTopCornerInset + layout.topInset;
  layout.mapControls.side = kTopCornerInset;
  layout.mapControls.bottom = layout.wide ? kBottomCornerInset : h - layout.toolbar.y;
  layout.mapControls.bottomSide = kBottomCornerInset;
  layout.mapControls.button = layout.wide ? kControlButtonWide : kControlButtonNarrow;

  layout.errorToastTopCentre = {w / 2, kErrorToastTop + layout.topInset};
  return layout;
}

int sheetWidth(const ScreenLayout& layout, SheetKind kind) {
  const int w = layout.window.width;
  if (!layout.wide) return w;
  return std::min(kind == SheetKind::Library ? kLibraryMaxWidth : kSheetMaxWidth, w - 2 * kFloatMargin);
}

Rect sheetRect(const ScreenLayout& layout, SheetKind kind, int preferredHeight) {
  const int w = layout.window.width;
  const int h = layout.window.height;
  const int width = sheetWidth(layout, kind);
  // The library's list shortens and lengthens as the user types: at its full height the sheet and
  // the search field stay where they are.
  if (kind == SheetKind::Library) preferredHeight = h;
  if (!layout.wide) {
    // A bottom sheet.
    const int height = std::min(preferredHeight, static_cast<int>(h * kBottomSheetMaxShare));
    return {0, h - height, width, height};
  }
  const double share = kind == SheetKind::Library ? kLibraryMaxShare : kSheetMaxShare;
  const int height = std::min(preferredHeight, static_cast<int>(h * share));
  return {centred(w, width), centred(h, height), width, height};
}

int recordingBoxWidth(const ScreenLayout& layout) {
  // Multiplied before dividing, since 9 / 10 in integers is 0. A window 400 wide gives 360, and
  // from 467 the cap of 420 applies.
  return std::min(kBoxMaxWidth, layout.window.width * 9 / 10);
}

Rect recordingBoxRect(const ScreenLayout& layout, int height) {
  const int width = recordingBoxWidth(layout);
  return {centred(layout.window.width, width), layout.window.height - kRecordingBoxLift - height, width,
          height};
}

int flagModalWidth(const ScreenLayout& layout) {
  return std::min(kBoxMaxWidth, layout.window.width - 2 * kFloatMargin);
}

Rect flagModalRect(const ScreenLayout& layout, int height) {
  const int width = flagModalWidth(layout);
  // Content too tall to centre starts at 12 and runs downward, so its top stays in view: a height
  // of 790 in 800 would otherwise start at 5.
  return {centred(layout.window.width, width), std::max(kModalMinTop, centred(layout.window.height, height)),
          width, height};
}

Rect statusToastRect(const ScreenLayout& layout, int width, int height) {
  return {centred(layout.window.width, width), kStatusToastTop + layout.topInset, width, height};
}

}  // namespace crestova::layout
