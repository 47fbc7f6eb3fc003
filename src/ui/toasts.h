#pragma once
// The two message lines at the top: the error toast (5 s) and the status toast (until cleared).

#include <QWidget>
#include <memory>
#include <vector>

#include "layout/toast_times.h"
#include "ui/one_shot_timer.h"

class QPropertyAnimation;
class QTimer;

namespace crestova::ui {

class ErrorToast : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kShowMs = layout::kErrorToastMs;

  ErrorToast(TimerFactory timers, QWidget* parent = nullptr);

  // Shows the text; 5 s later the toast hides if it still shows the same text.
  void showText(const QString& text);
  // Hides at once and empties the toast.
  void clear();
  QString text() const { return text_; }
  bool isShown() const;

  // Width for a window of this width: the text's width, at most 90 % of the window.
  QSize preferredSize(int windowWidth) const;
  // Where the toast sits when shown; it slides down from above the top edge.
  void place(const QPoint& topCentre, int windowWidth);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TimerFactory timers_;
  std::vector<std::unique_ptr<OneShotTimer>> pending_;
  QString text_;
  QPoint topCentre_;
  int windowWidth_ = 0;
  QPropertyAnimation* slide_;
};

class StatusToast : public QWidget {
  Q_OBJECT

 public:
  explicit StatusToast(QWidget* parent = nullptr);

  void setText(const QString& text);  // empty: hidden
  QString text() const { return text_; }
  bool isShown() const;
  QSize preferredSize(int windowWidth) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QString text_;
  QTimer* spin_;
  int angle_ = 0;
};

}  // namespace crestova::ui
