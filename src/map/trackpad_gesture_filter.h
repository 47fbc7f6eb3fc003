#pragma once
// Receives the platform's trackpad gestures on the web view before the browser turns them into
// page zoom: pinches as a scale accumulated since the gesture began, rotations per update.

#include <QObject>

class QWidget;

namespace crestova {

class TrackpadGestureFilter : public QObject {
  Q_OBJECT
 public:
  explicit TrackpadGestureFilter(QObject* parent = nullptr) : QObject(parent) {}
  // Watches the widget and every child widget it gets later (the browser's render widget).
  void watch(QWidget* widget);
  // No touch screen among the input devices.
  static bool isWanted();

 signals:
  void started();
  void pinched(double scaleSinceStart);
  void rotated(double degrees);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  double scale_ = 1.0;
};

}  // namespace crestova
