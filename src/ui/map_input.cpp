/*
 * Filters the events of the map widgets and turns them into two reports: a context request with
 * its position, and a list of dropped files. A press starts one shared timer; movement, release or
 * leaving cancels it, and expiry reports the press position. Native menu requests go through
 * requestContext, which also ends a pending long press. Most events are passed on, so the map
 * still pans and clicks normally.
 */
#include "ui/map_input.h"

#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QTouchEvent>
#include <QWidget>

#include "ui/file_drop.h"

namespace crestova::ui {

MapInput::MapInput(QWidget* root, TimerFactory timers, QObject* parent)
    : QObject(parent), root_(root), timer_(timers()) {}

// May meet the same widget again, directly or through ChildAdded. The filter is then still
// installed once, and as the latest one it runs first.
void MapInput::watch(QWidget* widget) {
  if (!widget) return;
  widget->removeEventFilter(this);
  widget->installEventFilter(this);
  widget->setAcceptDrops(true);
  // The web view asks for its menu through this signal, without a context-menu event.
  if (widget->contextMenuPolicy() != Qt::CustomContextMenu) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, widget](const QPoint& pos) { requestContext(widget->mapToGlobal(pos)); });
  }
  for (QObject* child : widget->children()) {
    if (child->isWidgetType()) watch(static_cast<QWidget*>(child));
  }
}

// Does not descend into children. A widget listed here stays drop-only even if watch reaches it
// too, because eventFilter checks the list first.
void MapInput::watchDrops(QWidget* widget) {
  if (!widget || dropOnly_.contains(widget)) return;
  dropOnly_.append(widget);
  // Without this, a later object at the same address would be taken for a drop-only widget.
  connect(widget, &QObject::destroyed, this, [this](QObject* gone) { dropOnly_.removeAll(gone); });
  widget->installEventFilter(this);
  widget->setAcceptDrops(true);
}

bool MapInput::isLongPressPending() const { return tracker_ != Tracker::None && timer_->isActive(); }

void MapInput::start(Tracker kind, const QPoint& globalPos) {
  tracker_ = kind;
  startGlobal_ = globalPos;
  timer_->start(kind == Tracker::Touch ? kTouchLongPressMs : kMouseLongPressMs, [this] { fire(); });
}

void MapInput::cancel() {
  tracker_ = Tracker::None;
  timer_->stop();
}

void MapInput::fire() {
  // The state is cleared before the handler runs, so the long press is no longer pending if the
  // handler asks.
  const Tracker kind = tracker_;
  tracker_ = Tracker::None;
  if (kind == Tracker::None) return;
  // The click that ends a mouse long press must not reach the map.
  swallowRelease_ = kind == Tracker::Mouse;
  // A menu request that follows at the same spot then counts as a repeat and is dropped.
  lastContext_ = startGlobal_;
  if (onContext_ && root_) onContext_(root_->mapFromGlobal(startGlobal_));
}

void MapInput::requestContext(const QPoint& globalPos) {
  // Ends a running long press first, or the same press would be reported again when the timer
  // expires.
  cancel();
  // A secondary click may arrive both as an event and from the page; report it once.
  if (lastContext_ == globalPos) return;
  lastContext_ = globalPos;
  if (onContext_ && root_) onContext_(root_->mapFromGlobal(globalPos));
}

bool MapInput::movedTooFar(const QPoint& globalPos) const {
  // Exactly 8 px still counts as held: a move by (8, 0) keeps the press, one by (6, 6) is about
  // 8.5 px and cancels it.
  return QLineF(startGlobal_, globalPos).length() > kMoveTolerancePx;
}

// Returning true consumes the event; false lets the widget handle it as usual.
bool MapInput::eventFilter(QObject* watched, QEvent* event) {
  const bool dropOnly = dropOnly_.contains(watched);
  if (dropOnly && event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
      event->type() != QEvent::Drop) {
    return false;
  }
  switch (event->type()) {
    case QEvent::ChildAdded: {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) watch(static_cast<QWidget*>(child));
      return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // Drag enter and drag move events both derive from QDropEvent, so one cast serves both.
      auto* drag = static_cast<QDropEvent*>(event);
      if (!drag->mimeData()->hasUrls()) return false;
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;  // the web view would otherwise open the file as a page
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasUrls()) return false;
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      const QStringList files = localFiles(drop->mimeData()->urls());
      // The drop is consumed even when it yields no files, so the web view never receives a drop
      // with URLs.
      if (!files.isEmpty() && onDrop_) onDrop_(files);
      return true;
    }
    case QEvent::ContextMenu: {
      // The system's menu never shows on the map.
      requestContext(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->source() != Qt::MouseEventNotSynthesized) return false;  // touch has its own tracker
      // A new press starts a new gesture: no release is owed to an earlier long press, and a
      // request at the old position counts again.
      swallowRelease_ = false;
      lastContext_.reset();
      // Only a lone left button starts a long press. Pressing another button while the left is
      // held ends it.
      if (mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton) {
        start(Tracker::Mouse, mouse->globalPosition().toPoint());
      } else if (tracker_ == Tracker::Mouse) {
        cancel();
      }
      return false;
    }
    case QEvent::MouseMove: {
      // Also mouse moves made from a touch the map did not take: they stand for the finger.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (tracker_ != Tracker::None && movedTooFar(mouse->globalPosition().toPoint())) cancel();
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->source() != Qt::MouseEventNotSynthesized) {
        if (tracker_ == Tracker::Touch) cancel();  // the finger lifted
        return false;
      }
      if (tracker_ == Tracker::Mouse) cancel();
      // The flag is set only by a mouse long press that fired, and clears after one left release,
      // so later clicks reach the map.
      if (swallowRelease_ && mouse->button() == Qt::LeftButton) {
        swallowRelease_ = false;
        return true;
      }
      return false;
    }
    case QEvent::Leave:
      // Only sent when the pointer leaves for something outside the watched widget.
      if (tracker_ == Tracker::Mouse) cancel();
      return false;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto* touch = static_cast<QTouchEvent*>(event);
      const auto& points = touch->points();
      if (event->type() == QEvent::TouchBegin) {
        lastContext_.reset();
        // A second finger means a gesture such as a pinch, so only a single touch point starts or
        // keeps the long press.
        if (points.size() == 1) {
          start(Tracker::Touch, points.first().globalPosition().toPoint());
        } else {
          cancel();
        }
      } else if (tracker_ == Tracker::Touch) {
        if (event->type() != QEvent::TouchUpdate || points.size() != 1 ||
            movedTooFar(points.first().globalPosition().toPoint())) {
          cancel();
        }
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace crestova::ui
