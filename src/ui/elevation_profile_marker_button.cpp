/*
 * Draws a marker's pictogram and splits the left button between two uses: a press and the moves
 * that follow go to the scrub callback, and a press released without dragging also becomes the
 * button's click. The mouse handlers share pressedAt_ and dragging_: the press sets both, a move
 * far enough from the press turns it into a drag, and the release reads the result. Hovering only
 * switches between two pixmaps made in advance.
 */
#include "ui/elevation_profile_marker_button.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace crestova::ui {

ElevationProfileMarkerButton::ElevationProfileMarkerButton(QPixmap normal, QPixmap grown,
                                                           std::function<void(const QPoint&, bool)> scrub,
                                                           QWidget* parent)
    : QAbstractButton(parent),
      normal_(std::move(normal)),
      large_(std::move(grown)),
      scrub_(std::move(scrub)) {
  setFixedSize(kBoxSize, kBoxSize);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void ElevationProfileMarkerButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QPixmap& pixmap = grown_ ? large_ : normal_;
  const QSizeF size = pixmap.deviceIndependentSize();
  // Centred by logical size, since the pixmap may hold more device pixels: a 20 px pictogram in
  // the 24 px box starts at (24 - 20) / 2 = 2.
  painter.drawPixmap(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), pixmap);
  if (hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

void ElevationProfileMarkerButton::enterEvent(QEnterEvent* event) {
  grown_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ElevationProfileMarkerButton::leaveEvent(QEvent* event) {
  grown_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void ElevationProfileMarkerButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractButton::mousePressEvent(event);
  pressedAt_ = event->globalPosition().toPoint();
  dragging_ = false;
  if (scrub_) scrub_(pressedAt_, false);
  QAbstractButton::mousePressEvent(event);
}

void ElevationProfileMarkerButton::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return QAbstractButton::mouseMoveEvent(event);
  const QPoint global = event->globalPosition().toPoint();
  if (scrub_) scrub_(global, false);
  // A drag is scrubbing, not a click on the marker.
  if (!dragging_ && (global - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
    dragging_ = true;
    setDown(false);
  }
  // Once a drag has begun the base class gets no more moves: it would press the button down again
  // when the pointer came back over it.
  if (!dragging_) QAbstractButton::mouseMoveEvent(event);
}

void ElevationProfileMarkerButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractButton::mouseReleaseEvent(event);
  if (scrub_) scrub_(event->globalPosition().toPoint(), true);
  // The base class emits clicked() from its release handler, so a drag must end before reaching
  // it.
  if (dragging_) {
    dragging_ = false;
    event->accept();
    return;
  }
  QAbstractButton::mouseReleaseEvent(event);
}

}  // namespace crestova::ui
