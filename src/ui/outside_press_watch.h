#pragma once
// Closes a popup on a press anywhere outside it. Armed only after the press that opened the popup
// has been handled, so that press does not close it again at once.

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace crestova::ui {

class OutsidePressWatch : public QObject {
  Q_OBJECT

 public:
  // onOutside runs for a press outside popup and every widget in `inside`.
  OutsidePressWatch(QWidget* popup, QList<QWidget*> inside, std::function<void()> onOutside,
                    QObject* parent = nullptr);

  void arm();     // from the next turn of the event loop
  void disarm();  // at once
  bool isArmed() const { return armed_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool contains(const QPoint& globalPos) const;

  QPointer<QWidget> popup_;
  QList<QPointer<QWidget>> inside_;
  std::function<void()> onOutside_;
  bool armed_ = false;
  int generation_ = 0;
};

}  // namespace crestova::ui
