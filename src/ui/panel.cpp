/*
 * Paints a filled, optionally bordered box from four stored settings. Each setter stores its value
 * and asks for a repaint, and the paint step builds one path that serves both fill and border.
 */
#include "ui/panel.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/theme.h"

namespace crestova::ui {

Panel::Panel(QWidget* parent) : QWidget(parent) {
  fill_ = theme::kBackground;
  fill_.setAlphaF(theme::kPanelOpacity);
  border_ = theme::kBorder;
}

void Panel::setFill(const QColor& fill) {
  fill_ = fill;
  update();
}

void Panel::setBorderColor(const QColor& border) {
  border_ = border;
  update();
}

void Panel::setRadius(int radius) {
  radius_ = radius;
  update();
}

void Panel::setDockedBottom(bool docked) {
  dockedBottom_ = docked;
  update();
}

void Panel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A 1 px pen is centred on its path, so the half-pixel inset keeps the line sharp and inside the
  // widget.
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath path;
  if (dockedBottom_) {
    // Rounded top corners, square bottom corners running off the window edge.
    const qreal r = radius_;
    // At a height of 100 the box ends at 99.5 and the path at 100.5, which puts the bottom line
    // out of sight.
    path.moveTo(box.left(), box.bottom() + 1);
    path.lineTo(box.left(), box.top() + r);
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(box.right() - r, box.top());
    path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.right(), box.bottom() + 1);
    path.closeSubpath();
  } else {
    path.addRoundedRect(box, radius_, radius_);
  }
  painter.fillPath(path, fill_);
  if (border_.alpha() > 0) {
    painter.setPen(QPen(border_, 1));
    if (dockedBottom_ && radius_ == 0) {
      painter.drawLine(box.topLeft(), box.topRight());
    } else {
      painter.drawPath(path);
    }
  }
}

}  // namespace crestova::ui
