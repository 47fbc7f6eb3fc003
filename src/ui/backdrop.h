#pragma once
// The dimming layer under a sheet or modal; a press on it, once it is shown, asks to close what lies
// above.

#include <QWidget>

class QVariantAnimation;

namespace crestova::ui {

class Backdrop : public QWidget {
  Q_OBJECT

 public:
  explicit Backdrop(QWidget* parent = nullptr);

  // Shows or hides with a 0.25 s fade to black at 45 %.
  void setOpen(bool open);
  bool isOpen() const;

 signals:
  void pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  qreal opacity_ = 0.0;
  QVariantAnimation* fade_;
};

}  // namespace crestova::ui
