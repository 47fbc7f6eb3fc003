#pragma once
// The narrow layout's overflow: library and reset, opened above the "more" button.

#include "ui/panel.h"

class QPushButton;

namespace crestova::ui {

class OutsidePressWatch;

class MorePopup : public Panel {
  Q_OBJECT

 public:
  MorePopup(QPushButton* moreButton, QWidget* parent = nullptr);

  void toggle();
  void open();
  void close();
  bool isOpen() const;

  QPushButton* library;
  QPushButton* reset;

 signals:
  void libraryChosen();
  void resetChosen();

 private:
  QPushButton* moreButton_;
  OutsidePressWatch* watch_;
};

}  // namespace crestova::ui
