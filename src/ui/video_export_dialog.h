#pragma once
// The video export's two dialogs: the choice of size, frame rate and format, and the progress with
// its cancel button.

#include <QDialog>
#include <functional>

#include "app/screen.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace crestova::ui {

class VideoExportDialog : public QDialog {
  Q_OBJECT
 public:
  VideoExportDialog(const app::VideoExportOffer& offer, QWidget* parent);

  app::VideoExportChoice choice() const;

  QComboBox* size;
  QComboBox* frameRate;
  QComboBox* format;
  QPushButton* exportButton;
  QPushButton* cancelButton;
};

class VideoExportProgressDialog : public QDialog {
  Q_OBJECT
 public:
  explicit VideoExportProgressDialog(QWidget* parent);

  void setProgress(const app::VideoExportProgress& progress);

  QLabel* text;
  QProgressBar* bar;
  QPushButton* cancelButton;
};

}  // namespace crestova::ui
