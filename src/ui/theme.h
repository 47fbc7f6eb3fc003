#pragma once
// The one dark colour scheme and the sizes the layout is built from.

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace crestova::ui::theme {

inline const QColor kBackground{0x0b, 0x12, 0x20};
inline const QColor kPanel{0x0f, 0x17, 0x2a};
inline const QColor kRaised{0x11, 0x1c, 0x33};
inline const QColor kBorder{0x1e, 0x29, 0x3b};
inline const QColor kText{0xe2, 0xe8, 0xf0};
inline const QColor kDimText{0x94, 0xa3, 0xb8};
inline const QColor kAccent{0x22, 0xd3, 0xee};
inline const QColor kAccent2{0xa7, 0x8b, 0xfa};
inline const QColor kDanger{0xf4, 0x3f, 0x5e};
inline const QColor kGood{0x22, 0xc5, 0x5e};
inline const QColor kRecordEnd{0xf9, 0x73, 0x16};
inline const QColor kErrorLine{0xfd, 0xa4, 0xaf};

inline constexpr int kToolbarRowHeight = 48;
inline constexpr int kToolbarButton = 44;
inline constexpr int kPlayButton = 52;
inline constexpr int kToolbarRadius = 12;
inline constexpr int kIconSize = 22;
inline constexpr int kBaseFontPx = 14;

// Floating panels: the background colour over the map, mostly opaque.
inline constexpr double kPanelOpacity = 0.9;

// Stacking levels of the root's children; higher lies above.
namespace level {
inline constexpr int kMap = 0;
inline constexpr int kDropOverlay = 4;
inline constexpr int kProfileBar = 8;
inline constexpr int kToolbar = 10;
inline constexpr int kEditorOverlay = 11;
inline constexpr int kMorePopup = 12;
inline constexpr int kRecordingOverlay = 15;
inline constexpr int kSheetBackdrop = 20;
inline constexpr int kContextMenu = 25;
inline constexpr int kSheet = 30;
inline constexpr int kModalBackdrop = 40;
inline constexpr int kModal = 41;
inline constexpr int kErrorToast = 50;
inline constexpr int kUpdateBanner = 60;
}  // namespace level

// The style sheet of the whole screen, keyed on the styleClass property.
QString styleSheet();

// The colour roles of the scheme. Dialogs, choice-list popups and tool tips are windows of their own:
// they take the application's palette, not the screen's, so the screen sets this one for the
// whole application.
QPalette palette();

// WCAG contrast ratio of two opaque colours, 1 to 21 (AA asks 4.5 for text).
double contrastRatio(const QColor& a, const QColor& b);

// A colour as "#rrggbb" or "rgba(r, g, b, a)" for style sheets.
QString css(const QColor& color);

}  // namespace crestova::ui::theme
