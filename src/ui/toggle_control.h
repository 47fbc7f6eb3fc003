#pragma once
// Toggle control: one row of pictogram, title with hint, and a switch; the whole row is the hit area.

#include <QAbstractButton>
#include <QPixmap>
#include <functional>

class QLabel;

namespace crestova::ui {

class ToggleControl : public QAbstractButton {
  Q_OBJECT

 public:
  using Callback = std::function<void(bool on)>;

  ToggleControl(const QString& title, const QString& hint, bool initial, Callback onFlipped,
                const QPixmap& pictogram = {}, QWidget* parent = nullptr);

  // Changes the state without raising the callback.
  void setOn(bool on);
  bool isOn() const { return isChecked(); }

  QLabel* titleLabel() const { return title_; }
  QLabel* hintLabel() const { return hint_; }            // null when the hint is empty
  QLabel* pictogramLabel() const { return pictogram_; }  // null without a pictogram

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QRect switchRect() const;

  Callback onFlipped_;
  QLabel* title_ = nullptr;
  QLabel* hint_ = nullptr;
  QLabel* pictogram_ = nullptr;
  bool hovered_ = false;
};

}  // namespace crestova::ui
