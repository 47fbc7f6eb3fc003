#include "ui/backdrop.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "ui/motion.h"
#include "ui/style_class.h"

namespace crestova::ui {
namespace {
constexpr qreal kShade = 0.45;
}

Backdrop::Backdrop(QWidget* parent) : QWidget(parent), fade_(new QVariantAnimation(this)) {
  addStyleClasses(this, QStringLiteral("backdrop"));
  fade_->setDuration(250);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    opacity_ = v.toReal();
    update();
  });
  connect(fade_, &QVariantAnimation::finished, this, [this] {
    // A finished fade-in arrives here too, so only a closed backdrop is hidden.
    if (!isOpen()) hide();
  });
  hide();
}

bool Backdrop::isOpen() const { return hasStyleClass(this, QStringLiteral("open")); }

void Backdrop::setOpen(bool open) {
  if (open == isOpen()) return;
  setStyleClass(this, QStringLiteral("open"), open);
  fade_->stop();
  if (!animationsEnabled()) {
    opacity_ = open ? kShade : 0.0;
    setVisible(open);
    update();
    return;
  }
  if (open) show();
  // While fading out the backdrop no longer takes input.
  setAttribute(Qt::WA_TransparentForMouseEvents, !open);
  // Starts from the present opacity, so closing at 0.2 during a fade-in runs from 0.2 to 0 without
  // a jump.
  fade_->setStartValue(opacity_);
  fade_->setEndValue(open ? kShade : 0.0);
  fade_->start();
}

void Backdrop::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(opacity_ * 255)));
}

void Backdrop::mousePressEvent(QMouseEvent* event) {
  event->accept();
  // A press while the shade is still coming in was aimed at what lay there before, often the very
  // button that opened the modal, clicked again on a window too busy to show it yet.
  if (fade_->state() == QAbstractAnimation::Running) return;
  emit pressed();
}

}  // namespace crestova::ui
