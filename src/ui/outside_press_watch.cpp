/*
 * Spots presses outside a popup with an event filter on the whole application. Arming queues the
 * filter's installation, the filter tests each press position against the popup and its companion
 * widgets, and the first press outside disarms the watch and runs the callback.
 */
#include "ui/outside_press_watch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

namespace crestova::ui {

OutsidePressWatch::OutsidePressWatch(QWidget* popup, QList<QWidget*> inside, std::function<void()> onOutside,
                                     QObject* parent)
    : QObject(parent), popup_(popup), onOutside_(std::move(onOutside)) {
  for (QWidget* w : inside) inside_.append(w);
}

void OutsidePressWatch::arm() {
  disarm();
  // disarm() raises the counter as well, so two quick arm() calls from 0 queue generations 2 and
  // 4; the first queued call finds 4 and gives up.
  const int generation = ++generation_;
  QTimer::singleShot(0, this, [this, generation] {
    if (generation != generation_) return;  // disarmed or re-armed meanwhile
    armed_ = true;
    qApp->installEventFilter(this);
  });
}

void OutsidePressWatch::disarm() {
  ++generation_;
  if (armed_) qApp->removeEventFilter(this);
  armed_ = false;
}

bool OutsidePressWatch::contains(const QPoint& globalPos) const {
  auto hit = [&globalPos](const QWidget* w) {
    // A deleted widget reads as null here and a hidden one does not count as inside.
    return w && w->isVisible() && w->rect().contains(w->mapFromGlobal(globalPos));
  };
  if (hit(popup_)) return true;
  for (const auto& w : inside_) {
    if (hit(w)) return true;
  }
  return false;
}

bool OutsidePressWatch::eventFilter(QObject* watched, QEvent* event) {
  // One event reaches the filter once per receiving widget in its chain; look only at widgets'
  // own presses (not their windows' copies) and stop at the first outside one.
  if (!armed_ || !watched->isWidgetType()) return false;
  QPoint global;
  if (event->type() == QEvent::MouseButtonPress) {
    global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
  } else if (event->type() == QEvent::TouchBegin) {
    const auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->points().isEmpty()) return false;
    global = touch->points().first().globalPosition().toPoint();
  } else {
    return false;
  }
  if (!contains(global)) {
    // Disarming comes first so that the callback may arm the watch again without having that
    // undone.
    disarm();
    if (onOutside_) onOutside_();
  }
  return false;
}

}  // namespace crestova::ui
