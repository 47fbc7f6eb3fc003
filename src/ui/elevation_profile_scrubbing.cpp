// Scrubbing: a press anywhere on the bar, and the moves until its release, report where the player
// is to go.
#include <QMouseEvent>
#include <algorithm>

#include "ui/elevation_profile.h"

namespace crestova::ui {

void ElevationProfile::reportScrub(double localX) {
  const QRectF area = drawingArea();
  if (area.width() <= 0) return;
  const double fraction = std::clamp((localX - area.left()) / area.width(), 0.0, 1.0);
  if (onScrub_) onScrub_(fraction);
}

void ElevationProfile::scrubTo(const QPoint& global, bool released) {
  if (released) {
    scrubbing_ = false;
    return;
  }
  scrubbing_ = true;
  reportScrub(mapFromGlobal(QPointF(global)).x());
}

void ElevationProfile::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // The press grabs the pointer: moves keep coming here until the release, wherever they go.
  scrubbing_ = true;
  reportScrub(event->position().x());
  event->accept();
}

void ElevationProfile::mouseMoveEvent(QMouseEvent* event) {
  if (!scrubbing_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  reportScrub(event->position().x());
  event->accept();
}

void ElevationProfile::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) scrubbing_ = false;
  event->accept();
}

bool ElevationProfile::event(QEvent* event) {
  if (event->type() == QEvent::UngrabMouse || event->type() == QEvent::TouchCancel) scrubbing_ = false;
  return QWidget::event(event);
}

}  // namespace crestova::ui
