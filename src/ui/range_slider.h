#pragma once
// The range slider of the toolbar and the sheets: a press on the groove goes to the pressed value and
// drags on from there; the wheel moves it only once it has the keyboard focus, so a wheel turned over
// a sheet scrolls the sheet.

#include <QSlider>

namespace crestova::ui {

class RangeSlider : public QSlider {
  Q_OBJECT

 public:
  explicit RangeSlider(QWidget* parent = nullptr);

  // The value under a point of the widget, as the handle's centre would stand there.
  int valueAtPoint(const QPoint& point) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace crestova::ui
