#pragma once
// The screen's geometry in one place: the window size in, the places of the update banner, the toolbar,
// the profile, the sheets, the toasts and the modal out, with what the camera and the map page's own controls
// must keep clear. Pure arithmetic, so both layouts are tested without widgets.

namespace crestova::layout {

inline constexpr int kWideMinWidth = 720;  // window width from which the wide layout applies

// Small enough for the narrow layout: a window beside another on a laptop.
inline constexpr int kMinimumWindowWidth = 360;
inline constexpr int kMinimumWindowHeight = 480;
inline constexpr int kDefaultWindowWidth = 1280;
inline constexpr int kDefaultWindowHeight = 800;

inline constexpr int kUpdateBannerHeight = 56;    // the strip along the top edge offering a new version
inline constexpr int kToolbarWideHeight = 68;     // one floating row
inline constexpr int kToolbarNarrowHeight = 116;  // two rows docked to the bottom edge

struct Point {
  int x = 0;
  int y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int bottom() const { return y + height; }  // one past the last row
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Pixels for the map page's own controls (zoom, compass, scale, attribution).
struct MapControlInsets {
  int top = 0;         // down from the top edge, at the top corners
  int side = 0;        // in from the side edges, at the top corners
  int bottom = 0;      // up from the bottom edge, at the bottom corners
  int button = 0;      // width and height of a control button
  int bottomSide = 0;  // in from the side edges at the bottom corners, and between controls stacked there

  friend bool operator==(const MapControlInsets&, const MapControlInsets&) = default;
};

struct ScreenLayoutInput {
  int width = 0;
  int height = 0;
  bool profileShown = false;
  bool updateBannerShown = false;  // what stands along the top edge then stands below it
};

struct ScreenLayout {
  bool wide = true;  // width >= kWideMinWidth
  Rect window;
  Rect updateBanner;  // along the top edge; its place whether shown or not
  Rect toolbar;
  Rect profileBar;                 // its place whether shown or not
  double cameraBottomPadding = 0;  // px of the map's bottom the toolbar (and the profile when shown) cover
  MapControlInsets mapControls;
  int topInset = 0;  // what stands along the top edge starts this far down: below the banner while shown
  Point errorToastTopCentre;
};

ScreenLayout computeScreenLayout(const ScreenLayoutInput& input);

// Sheets are as tall as their content wants at their width, within a share of the window; the library
// always takes its whole share.
enum class SheetKind { Standard, Library };
int sheetWidth(const ScreenLayout& layout, SheetKind kind);
Rect sheetRect(const ScreenLayout& layout, SheetKind kind, int preferredHeight);

// The recording box, centred above the bottom edge; its height follows its content at its width.
int recordingBoxWidth(const ScreenLayout& layout);
Rect recordingBoxRect(const ScreenLayout& layout, int height);

// The flag modal, centred; its height follows its content at its width.
int flagModalWidth(const ScreenLayout& layout);
Rect flagModalRect(const ScreenLayout& layout, int height);

// The status toast, centred near the top edge, at its own size.
Rect statusToastRect(const ScreenLayout& layout, int width, int height);

}  // namespace crestova::layout
