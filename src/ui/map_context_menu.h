#pragma once
// The map context menu: add a flag or a photo at the pressed map position.

#include "ui/panel.h"

class QPushButton;

namespace crestova::ui {

class OutsidePressWatch;

class MapContextMenu : public Panel {
  Q_OBJECT

 public:
  explicit MapContextMenu(QWidget* parent = nullptr);

  // Remembers the position and opens with its left edge 8 px right of (x, y), its middle at y.
  void openAt(const QPoint& point, double lng, double lat);
  void close();
  bool isOpen() const;
  double lng() const { return lng_; }
  double lat() const { return lat_; }

  QPushButton* addFlag;
  QPushButton* addPhoto;

 signals:
  void addFlagChosen(double lng, double lat);
  void addPhotoChosen(double lng, double lat);

 private:
  OutsidePressWatch* watch_;
  double lng_ = 0;
  double lat_ = 0;
};

}  // namespace crestova::ui
