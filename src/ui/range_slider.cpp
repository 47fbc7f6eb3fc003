/*
 * Turns mouse input on a horizontal slider into values: a left press off the handle first moves
 * the handle to valueAtPoint, then QSlider's own press handling starts the drag from there.
 */
#include "ui/range_slider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

namespace crestova::ui {

RangeSlider::RangeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setFocusPolicy(Qt::StrongFocus);
}

int RangeSlider::valueAtPoint(const QPoint& point) const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  // The handle's left edge travels the groove less one handle width. With a groove 200 wide at x
  // 0, a handle 20 wide and a range of 0 to 100, a press at x 100 gives offset 90 of 180, so 50.
  const int span = groove.width() - handle.width();
  const int offset = point.x() - groove.x() - handle.width() / 2;
  return QStyle::sliderValueFromPosition(minimum(), maximum(), offset, span, option.upsideDown);
}

void RangeSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && event->buttons() == Qt::LeftButton && maximum() > minimum()) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Moved under the pointer first, the handle is what the press below takes hold of: it drags on.
    if (!handle.contains(event->position().toPoint()))
      setSliderPosition(valueAtPoint(event->position().toPoint()));
  }
  QSlider::mousePressEvent(event);
}

void RangeSlider::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) {
    // An ignored wheel event goes on to the parent widget.
    event->ignore();
    return;
  }
  QSlider::wheelEvent(event);
}

}  // namespace crestova::ui
