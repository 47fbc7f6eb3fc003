#pragma once
// The message lines at the top: the error toast (5 s), the status toast (until cleared) and the lasting
// notices below them (until the user closes each).

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "layout/toast_times.h"
#include "ui/one_shot_timer.h"

class QLabel;
class QPropertyAnimation;
class QTimer;
class QVBoxLayout;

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

// Messages the user must see whatever else happens (a damaged store set aside): each stays, one under
// another, until its close button is pressed; no toast or load clears them.
class LastingNotices : public QWidget {
  Q_OBJECT

 public:
  // closeLabel: the close buttons' tooltip and accessible name.
  LastingNotices(QString closeLabel, QWidget* parent = nullptr);

  // With an action: a button of that label runs it and closes the notice.
  void add(const QString& text, const QString& actionLabel = {}, std::function<void()> action = {});
  QStringList texts() const;
  // The close and action buttons of the index-th notice, for the user and the tests.
  QWidget* closeButton(int index) const;
  QWidget* actionButton(int index) const;
  // At most 560 px wide and 90 % of the window, top centre at topCentre; hidden when empty.
  void place(const QPoint& topCentre, int windowWidth);

 private:
  QString closeLabel_;
  QVBoxLayout* rows_;
  QPoint topCentre_;
  int windowWidth_ = 0;
};

}  // namespace crestova::ui
