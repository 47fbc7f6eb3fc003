/*
 * Keeps a widget's class names as one blank-joined string in a dynamic property and splits it
 * again on each read; an unset property reads as an empty list. Both ways of changing it edit a
 * copy of the list and finish in store, which writes and re-polishes only if the string differs.
 */
#include "ui/style_class.h"

#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace crestova::ui {

QStringList styleClasses(const QWidget* widget) {
  return widget->property(kStyleClassProperty).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool hasStyleClass(const QWidget* widget, const QString& name) { return styleClasses(widget).contains(name); }

static void store(QWidget* widget, const QStringList& classes) {
  const QString joined = classes.join(QLatin1Char(' '));
  // Re-polishing is costly, so an unchanged list stops here.
  if (widget->property(kStyleClassProperty).toString() == joined) return;
  widget->setProperty(kStyleClassProperty, joined);
  // The style sheet does not watch dynamic properties.
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

// The name must not contain a blank, since the next read would split it into two classes.
void setStyleClass(QWidget* widget, const QString& name, bool on) {
  QStringList classes = styleClasses(widget);
  if (on == classes.contains(name)) return;
  if (on) {
    classes.append(name);
  } else {
    classes.removeAll(name);
  }
  store(widget, classes);
}

void addStyleClasses(QWidget* widget, const QString& blankSeparatedNames) {
  QStringList classes = styleClasses(widget);
  for (const QString& name : blankSeparatedNames.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    if (!classes.contains(name)) classes.append(name);
  }
  store(widget, classes);
}

}  // namespace crestova::ui
