/*
 * Maps a range of decimal values onto a slider that knows only whole positions from 0 up.
 * positionOf() turns a value into the nearest position and valueAt() turns a position back into a
 * value rounded to the step's decimals. A user's move updates the badge and then calls the
 * callback, while setValue() and setValueWithBadge() block the slider's signals and write the
 * badge themselves.
 */
#include "ui/slider_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/range_slider.h"
#include "ui/style_class.h"

namespace crestova::ui {

SliderControl::SliderControl(const QString& label, double min, double max, double step, double initial,
                             Format format, Callback onMoved, QWidget* parent)
    : QWidget(parent),
      min_(min),
      max_(max),
      step_(step),
      format_(std::move(format)),
      onMoved_(std::move(onMoved)) {
  addStyleClasses(this, QStringLiteral("ctl"));
  // Decimals of the step, so 1 + 6 x 0.1 reports 1.6 and not 1.6000000000000001.
  decimals_ = 0;
  // A step of 0.25 goes 0.25, 2.5, 25 and gives 2 decimals. The cap of 6 ends the loop for steps
  // such as 1/3.
  for (double s = step_; decimals_ < 6 && std::abs(s - std::round(s)) > 1e-9; s *= 10) ++decimals_;

  auto* head = new QHBoxLayout;
  head->setContentsMargins(0, 0, 0, 0);
  auto* title = new QLabel(label, this);
  title->setTextFormat(Qt::PlainText);
  addStyleClasses(title, QStringLiteral("ctl-label"));
  badge_ = new QLabel(this);
  badge_->setTextFormat(Qt::PlainText);
  addStyleClasses(badge_, QStringLiteral("ctl-value"));
  head->addWidget(title, 1);
  head->addWidget(badge_, 0, Qt::AlignRight | Qt::AlignVCenter);

  slider_ = new RangeSlider(this);
  // From 1 to 3 in steps of 0.1 this gives positions 0 to 20. The step must not be zero.
  slider_->setRange(0, static_cast<int>(std::lround((max_ - min_) / step_)));
  slider_->setSingleStep(1);
  slider_->setPageStep(std::max(1, slider_->maximum() / 10));
  slider_->setAccessibleName(label);
  slider_->setCursor(Qt::PointingHandCursor);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  column->addLayout(head);
  column->addWidget(slider_);

  setValue(initial);
  // valueChanged comes from the user only: every programmatic move is blocked.
  connect(slider_, &QSlider::valueChanged, this, [this](int position) {
    const double v = valueAt(position);
    badge_->setText(format_(v));
    if (onMoved_) onMoved_(v);
  });
}

double SliderControl::valueAt(int position) const {
  const double raw = min_ + position * step_;
  const double scale = std::pow(10.0, decimals_);
  return std::round(raw * scale) / scale;
}

int SliderControl::positionOf(double value) const {
  // NaN would pass through the clamp unchanged and has no valid whole position, so it counts as
  // the minimum.
  if (std::isnan(value)) value = min_;
  const double clamped = std::clamp(value, min_, max_);
  return static_cast<int>(std::lround((clamped - min_) / step_));
}

void SliderControl::setValue(double value) { setValueWithBadge(value, format_(value)); }

void SliderControl::setValueWithBadge(double value, const QString& badgeText) {
  // This silences the slider for every listener, including those connected through slider().
  const QSignalBlocker blocker(slider_);
  slider_->setValue(positionOf(value));
  badge_->setText(badgeText);
}

double SliderControl::value() const { return valueAt(slider_->value()); }

}  // namespace crestova::ui
