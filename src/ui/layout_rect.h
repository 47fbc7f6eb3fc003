#pragma once
// The screen geometry's rectangles in Qt's terms.

#include <QPoint>
#include <QRect>

#include "layout/screen_layout.h"

namespace crestova::ui {

inline QRect toQRect(const layout::Rect& r) { return QRect(r.x, r.y, r.width, r.height); }

inline QPoint toQPoint(const layout::Point& p) { return QPoint(p.x, p.y); }

}  // namespace crestova::ui
