/*
 * Fades a widget through an opacity effect that is installed the first time it is hidden and then
 * stays. No state is held here: the effect and the running animation, found by its object name,
 * both belong to the widget.
 */
#include "ui/control_fade.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QWidget>

#include "ui/motion.h"

namespace crestova::ui {
namespace {

const char* const kFadeName = "control-fade";

// The web's "ease": cubic-bezier(0.25, 0.1, 0.25, 1).
QEasingCurve ease() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1), QPointF(1, 1));
  return curve;
}

}  // namespace

void fadeControl(QWidget* control, bool shown) {
  if (!control) return;
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(control->graphicsEffect());
  if (!effect) {
    // Without an effect the control is already fully opaque.
    if (shown) return;
    effect = new QGraphicsOpacityEffect(control);
    effect->setOpacity(1);
    control->setGraphicsEffect(effect);
  }
  // Also covers the control's children: clicks reach the widget underneath.
  control->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
  if (auto* running = control->findChild<QPropertyAnimation*>(kFadeName, Qt::FindDirectChildrenOnly)) {
    // A stopped animation is deleted later, not at once. Clearing its name first keeps a following
    // call from finding it again.
    running->setObjectName(QString());
    running->stop();
  }
  const double target = shown ? 1.0 : 0.0;
  if (!animationsEnabled()) {
    effect->setOpacity(target);
    return;
  }
  if (effect->opacity() == target) return;
  auto* animation = new QPropertyAnimation(effect, "opacity", control);
  animation->setObjectName(kFadeName);
  animation->setDuration(kControlFadeMs);
  animation->setEasingCurve(ease());
  // With no start value set, the animation begins at the current opacity, so a reversed fade
  // continues from where it was.
  animation->setEndValue(target);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

double controlOpacity(const QWidget* control) {
  const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(control->graphicsEffect());
  return effect ? effect->opacity() : 1.0;
}

}  // namespace crestova::ui
