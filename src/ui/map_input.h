#pragma once
// Input on the map region that the screen handles before the map sees it: file drops, the secondary
// click and long presses (550 ms with a mouse, 600 ms by touch, held within 8 px).

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "ui/one_shot_timer.h"

class QWidget;

namespace crestova::ui {

class MapInput : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMouseLongPressMs = 550;
  static constexpr int kTouchLongPressMs = 600;
  static constexpr int kMoveTolerancePx = 8;

  // Positions are reported in `root` coordinates.
  MapInput(QWidget* root, TimerFactory timers, QObject* parent = nullptr);

  // Watches this widget and every child it has or gets (the web view adds its input widget later).
  void watch(QWidget* widget);
  // Takes only file drops on this widget (an overlay lying over the map).
  void watchDrops(QWidget* widget);

  void setContextHandler(std::function<void(const QPoint&)> handler) { onContext_ = std::move(handler); }
  void setDropHandler(std::function<void(const QStringList&)> handler) { onDrop_ = std::move(handler); }

  bool isLongPressPending() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Tracker { None, Mouse, Touch };
  void start(Tracker kind, const QPoint& globalPos);
  void cancel();
  void fire();
  void requestContext(const QPoint& globalPos);
  bool movedTooFar(const QPoint& globalPos) const;

  QPointer<QWidget> root_;
  QList<QObject*> dropOnly_;
  std::unique_ptr<OneShotTimer> timer_;
  Tracker tracker_ = Tracker::None;
  QPoint startGlobal_;
  bool swallowRelease_ = false;
  std::optional<QPoint> lastContext_;  // since the last press: one secondary click, one request
  std::function<void(const QPoint&)> onContext_;
  std::function<void(const QStringList&)> onDrop_;
};

}  // namespace crestova::ui
