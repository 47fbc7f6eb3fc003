#pragma once
// A sheet: drag handle (narrow layout), header with title and close button, scrolling content.
// A bottom sheet in the narrow layout, a centred dialog in the wide one.

#include <QPointer>
#include <QRect>

#include "ui/panel.h"

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace crestova::ui {

class Backdrop;

class Sheet : public Panel {
  Q_OBJECT

 public:
  Sheet(const QString& title, const QString& closeLabel, Backdrop* backdrop, QWidget* parent = nullptr);

  void open();
  void close();
  bool isOpen() const;

  // Narrow: handle shown, top corners 22, docked to the bottom. Wide: radius 18, no handle.
  void setWide(bool wide);
  bool isWide() const { return wide_; }

  // Puts the sheet at its place for the current layout (stops a running move).
  void place(const QRect& target);
  // Height the sheet wants at this width: header plus all of its content.
  int preferredHeight(int width) const;

  QVBoxLayout* content() const { return content_; }
  QWidget* contentWidget() const { return contentWidget_; }
  QPushButton* closeButton() const { return closeButton_; }
  QLabel* titleLabel() const { return title_; }
  Backdrop* backdrop() const { return backdrop_; }

 signals:
  void aboutToOpen();
  void closed();
  // The layout changed between wide and narrow.
  void wideChanged(bool wide);

 protected:
  // The wheel ends here: past the end of the content it does not reach the map behind.
  void wheelEvent(QWheelEvent* event) override;

 private:
  QRect startRect(const QRect& target) const;

  Backdrop* backdrop_;
  QWidget* handle_;
  QLabel* title_;
  QPushButton* closeButton_;
  QScrollArea* scroll_;
  QWidget* contentWidget_;
  QVBoxLayout* content_;
  QPropertyAnimation* move_;
  QRect target_;
  bool wide_ = true;
};

}  // namespace crestova::ui
