/*
 * Turns native trackpad gesture events into signals. watch() installs the filter on a widget and
 * its descendants, and eventFilter() extends it to widgets added later. A begin event resets
 * scale_, zoom events multiply it, and the gesture types handled here are consumed before the
 * widget sees them.
 */
#include "map/trackpad_gesture_filter.h"

#include <QChildEvent>
#include <QInputDevice>
#include <QNativeGestureEvent>
#include <QWidget>

namespace crestova {

void TrackpadGestureFilter::watch(QWidget* widget) {
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool TrackpadGestureFilter::isWanted() {
  const auto devices = QInputDevice::devices();
  // An empty device list also answers true.
  return std::none_of(devices.begin(), devices.end(), [](const QInputDevice* d) {
    return d->type() == QInputDevice::DeviceType::TouchScreen;
  });
}

bool TrackpadGestureFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded) {
    auto* child = static_cast<QChildEvent*>(event)->child();
    // Going through watch() also covers descendants the child already has.
    if (child->isWidgetType()) watch(static_cast<QWidget*>(child));
    return false;
  }
  if (event->type() != QEvent::NativeGesture) return QObject::eventFilter(watched, event);
  auto* gesture = static_cast<QNativeGestureEvent*>(event);
  // Accepted, or the application hands the same gesture on to the parent widget, which is
  // watched too.
  switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
      scale_ = 1.0;
      emit started();
      gesture->accept();
      return true;
    case Qt::ZoomNativeGesture:
      // Each update reports the change of scale since the previous one.
      scale_ *= 1.0 + gesture->value();
      // Two updates of 0.1 give 1.1 and then 1.21, so the value is relative to started(), not to
      // the previous signal.
      emit pinched(scale_);
      gesture->accept();
      return true;
    case Qt::RotateNativeGesture:
      emit rotated(gesture->value());
      gesture->accept();
      return true;
    case Qt::EndNativeGesture:
      gesture->accept();
      return true;
    default:
      return false;
  }
}

}  // namespace crestova
