#pragma once
// The drop card shown while nothing is loaded: brand row and three actions over a dimmed map.

#include <QPushButton>
#include <QWidget>

namespace crestova::ui {

class Panel;

class DropOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit DropOverlay(QWidget* parent = nullptr);

  Panel* card;
  QPushButton* openFile;
  QPushButton* browseLibrary;
  QPushButton* planRoute;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace crestova::ui
