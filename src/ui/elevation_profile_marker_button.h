#pragma once
// A marker button of the elevation profile: the kind's pictogram, 20 px, a little larger under the
// pointer. A press on it also scrubs the profile; only a press released without dragging opens the
// marker's popup.

#include <QAbstractButton>
#include <QPixmap>
#include <functional>

namespace crestova::ui {

class ElevationProfileMarkerButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kIconSize = 20;
  static constexpr int kBoxSize = 24;  // room for the grown pictogram

  // scrub receives every press and move of the pointer in global coordinates, and a release (true).
  ElevationProfileMarkerButton(QPixmap normal, QPixmap grown,
                               std::function<void(const QPoint& global, bool released)> scrub,
                               QWidget* parent = nullptr);

  bool isGrown() const { return grown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap normal_;
  QPixmap large_;
  std::function<void(const QPoint&, bool)> scrub_;
  QPoint pressedAt_;
  bool dragging_ = false;
  bool grown_ = false;
};

}  // namespace crestova::ui
