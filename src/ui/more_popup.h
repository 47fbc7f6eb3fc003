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
  QPushButton* exportVideo;

  // Wide: the toolbar's row has the library and reset already; only the rest is listed.
  void setWide(bool wide);
  void setLibraryOffered(bool offered);

 signals:
  void libraryChosen();
  void resetChosen();
  void exportVideoChosen();

 private:
  QPushButton* moreButton_;
  OutsidePressWatch* watch_;
  bool wide_ = false;
  bool libraryOffered_ = true;
};

}  // namespace crestova::ui
