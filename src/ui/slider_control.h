#pragma once
// Slider control: a head row with the label and a value badge, a range slider below it.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

namespace crestova::ui {

class SliderControl : public QWidget {
  Q_OBJECT

 public:
  using Format = std::function<QString(double value)>;
  using Callback = std::function<void(double value)>;

  SliderControl(const QString& label, double min, double max, double step, double initial, Format format,
                Callback onMoved, QWidget* parent = nullptr);

  // Moves the slider and updates the badge; never raises the callback.
  void setValue(double value);
  // Moves the slider to the value's step and shows badgeText; never raises the callback.
  void setValueWithBadge(double value, const QString& badgeText);
  double value() const;

  QSlider* slider() const { return slider_; }
  QLabel* badge() const { return badge_; }

 private:
  double valueAt(int position) const;
  int positionOf(double value) const;

  double min_;
  double max_;
  double step_;
  int decimals_;
  Format format_;
  Callback onMoved_;
  QSlider* slider_;
  QLabel* badge_;
};

}  // namespace crestova::ui
