#pragma once
// The recording overlay: a dimmed window framed by a pulsing red border, which lets the pointer
// through to the map, and a box with the title, a progress bar and the stop button.

#include <QWidget>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace crestova::ui {

class Panel;

// The bar inside the box; shows the fraction in whole per cent.
class RecordingProgressBar : public QWidget {
  Q_OBJECT

 public:
  explicit RecordingProgressBar(QWidget* parent = nullptr);
  void setFraction(double fraction);
  int percent() const { return percent_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int percent_ = 0;
};

class RecordingFrame : public QWidget {
  Q_OBJECT

 public:
  explicit RecordingFrame(QWidget* parent = nullptr);
  void setStopping(bool stopping);
  bool isStopping() const { return stopping_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QVariantAnimation* pulse_;
  qreal pulseLevel_ = 1.0;
  bool stopping_ = false;
};

class RecordingBox : public QWidget {
  Q_OBJECT

 public:
  explicit RecordingBox(QWidget* parent = nullptr);
  // Once the video is written: no blinking dot, the title and button say it is done.
  void setSaved(bool saved);

  RecordingProgressBar* bar;
  QPushButton* stop;
  QLabel* title;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QWidget* dot_;
  QVariantAnimation* blink_;
  bool saved_ = false;
};

}  // namespace crestova::ui
