#pragma once
// The main toolbar: the progress row (play, scrub slider, time) and the button row.

#include "ui/panel.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;

namespace crestova::ui {

class MainToolbar : public Panel {
  Q_OBJECT

 public:
  explicit MainToolbar(QWidget* parent = nullptr);

  // Wide: one floating row, library and reset in the row. Narrow: two docked rows, "more" instead.
  void setWide(bool wide);
  bool isWide() const { return wide_; }
  // Without the library, its button stays hidden in either layout.
  void setLibraryOffered(bool offered);
  // With the video export the more button stays in the wide row too: its menu holds the export.
  void setVideoExportOffered(bool offered);

  QPushButton* play;
  QSlider* scrub;
  QLabel* time;
  QPushButton* upload;
  QPushButton* library;
  QPushButton* display;
  QPushButton* info;
  QPushButton* edit;
  QWidget* spacer;
  QPushButton* fit;
  QPushButton* reset;
  QPushButton* more;
  QPushButton* settings;
  QPushButton* record;

 private:
  QBoxLayout* outer_;
  QHBoxLayout* progressRow_;
  QHBoxLayout* buttonRow_;
  bool wide_ = true;
  bool libraryOffered_ = true;
  bool videoExportOffered_ = false;
};

}  // namespace crestova::ui
