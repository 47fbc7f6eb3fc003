/*
 * Paints the recording display from a few stored values: a percentage for the bar, a pulse level
 * and a stopping flag for the frame, a saved flag for the box. The frame and the box each loop an
 * animation only while they are shown, and their hide events stop it. The frame lets the mouse
 * through, which would hold for its children too, so the box with its button is a widget beside it
 * and not inside it.
 */
#include "ui/recording_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "ui/motion.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace crestova::ui {

RecordingProgressBar::RecordingProgressBar(QWidget* parent) : QWidget(parent) {
  setFixedHeight(8);
  addStyleClasses(this, QStringLiteral("rec-progress"));
}

void RecordingProgressBar::setFraction(double fraction) {
  // std::clamp passes NaN through, as its comparisons are all false, and lround has no defined
  // result for it.
  if (std::isnan(fraction)) fraction = 0;
  // Kept in whole per cent, so 0.456 becomes 46 and 1.3 becomes 100.
  percent_ = static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
  update();
}

void RecordingProgressBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(theme::kBorder);
  const QRectF track = rect();
  painter.drawRoundedRect(track, 4, 4);
  if (percent_ > 0) {
    QRectF fill = track;
    fill.setWidth(track.width() * percent_ / 100.0);
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    gradient.setColorAt(0, theme::kDanger);
    gradient.setColorAt(1, theme::kRecordEnd);
    painter.setBrush(gradient);
    painter.drawRoundedRect(fill, 4, 4);
  }
}

RecordingFrame::RecordingFrame(QWidget* parent) : QWidget(parent), pulse_(new QVariantAnimation(this)) {
  addStyleClasses(this, QStringLiteral("recording-overlay hidden"));
  setObjectName(QStringLiteral("recordingOverlay"));
  // The map keeps working under the frame; only the box takes input.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  pulse_->setDuration(1400);
  pulse_->setLoopCount(-1);
  // Full at the start, faintest after 700 ms and full again at the end, so the endless loop has no
  // jump.
  pulse_->setKeyValueAt(0, 1.0);
  pulse_->setKeyValueAt(0.5, 0.35);
  pulse_->setKeyValueAt(1, 1.0);
  connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    pulseLevel_ = v.toReal();
    update();
  });
  hide();
}

// Stopping holds the border still at full strength. Going back restarts the pulse only if the
// frame is visible; a hidden one gets its start from showEvent, which reads the same flag.
void RecordingFrame::setStopping(bool stopping) {
  stopping_ = stopping;
  setStyleClass(this, QStringLiteral("stopping"), stopping);
  if (stopping) {
    pulse_->stop();
    pulseLevel_ = 1.0;
  } else if (isVisible() && animationsEnabled()) {
    pulse_->start();
  }
  update();
}

void RecordingFrame::showEvent(QShowEvent*) {
  if (!stopping_ && animationsEnabled()) pulse_->start();
}

void RecordingFrame::hideEvent(QHideEvent*) { pulse_->stop(); }

void RecordingFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor dim = theme::kBackground;
  dim.setAlphaF(0.55);
  painter.fillRect(rect(), dim);
  QColor border = stopping_ ? QColor(0x64, 0x74, 0x8b) : theme::kDanger;
  border.setAlphaF(stopping_ ? 1.0 : pulseLevel_);
  painter.setPen(QPen(border, 4));
  painter.setBrush(Qt::NoBrush);
  // The 4 px pen is centred on the rectangle's edge, so an inset of 2 keeps the whole stroke
  // inside the widget.
  painter.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
}

RecordingBox::RecordingBox(QWidget* parent) : QWidget(parent), blink_(new QVariantAnimation(this)) {
  addStyleClasses(this, QStringLiteral("recording-box"));
  setObjectName(QStringLiteral("recordingBox"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(18, 16, 18, 16);
  column->setSpacing(12);
  auto* head = new QHBoxLayout;
  head->setSpacing(10);
  dot_ = new QWidget(this);
  dot_->setFixedSize(10, 10);
  addStyleClasses(dot_, QStringLiteral("rec-dot"));
  head->addWidget(dot_, 0, Qt::AlignVCenter);
  title = makeText(translated("record.in_progress"), QStringLiteral("rec-title"), this);
  head->addWidget(title, 1);
  column->addLayout(head);
  bar = new RecordingProgressBar(this);
  column->addWidget(bar);
  stop = makeFullButton(translated("record.stop_btn"), this);
  column->addWidget(stop);

  // The dot blinks once a second.
  blink_->setDuration(1000);
  blink_->setLoopCount(-1);
  blink_->setKeyValueAt(0, 1.0);
  blink_->setKeyValueAt(0.5, 0.15);
  blink_->setKeyValueAt(1, 1.0);
  // The dot has two looks only: the value falls evenly from 1 to 0.15 in 500 ms, so it is below
  // 0.5, and the dot dim, from about 294 ms to 706 ms.
  connect(blink_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setStyleClass(dot_, QStringLiteral("dim"), v.toReal() < 0.5); });
  hide();
}

// Works both ways: false brings back the running texts, the dot and, in a visible box, the
// blinking. A hidden box starts blinking in showEvent unless it is saved.
void RecordingBox::setSaved(bool saved) {
  saved_ = saved;
  title->setText(translated(saved ? "record.saved" : "record.in_progress"));
  stop->setText(translated(saved ? "record.close_btn" : "record.stop_btn"));
  dot_->setVisible(!saved);
  if (saved) {
    blink_->stop();
  } else if (isVisible() && animationsEnabled()) {
    blink_->start();
  }
}

void RecordingBox::showEvent(QShowEvent*) {
  if (!saved_ && animationsEnabled()) blink_->start();
}

void RecordingBox::hideEvent(QHideEvent*) { blink_->stop(); }

void RecordingBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor fill = theme::kBackground;
  fill.setAlphaF(0.94);
  QPainterPath path;
  // Half a pixel in, the 1 px outline falls on whole pixels instead of being spread over two.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  painter.fillPath(path, fill);
  painter.setPen(QPen(theme::kBorder, 1));
  painter.drawPath(path);
}

}  // namespace crestova::ui
