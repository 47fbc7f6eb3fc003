#pragma once
// What more than one part of the elevation profile draws alike: colours with alpha, pixel fonts,
// the cursor dot's size and the current-position pill's place and font.

#include <QColor>
#include <QFont>

namespace crestova::ui::profile_look {

inline QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

inline QFont pixelFont(const QFont& base, int px, bool bold = false) {
  QFont font = base;
  font.setPixelSize(px);
  font.setBold(bold);
  return font;
}

inline QFont currentLabelFont(const QFont& base) { return pixelFont(base, 11, true); }

inline constexpr double kCursorDotRadius = 5.0;  // chart units of height
inline constexpr double kGlow = 5.0;             // pixels of soft glow around the cursor dot
inline constexpr int kCurrentLabelTop = 6;

}  // namespace crestova::ui::profile_look
