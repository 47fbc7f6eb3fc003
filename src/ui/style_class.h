#pragma once
// Style classes: blank-separated names in the "styleClass" property. The style sheet and the
// screen's state logic key on them, as a web page keys on CSS classes.

#include <QString>
#include <QStringList>

class QWidget;

namespace crestova::ui {

inline constexpr const char* kStyleClassProperty = "styleClass";

QStringList styleClasses(const QWidget* widget);
bool hasStyleClass(const QWidget* widget, const QString& name);
// Adds or removes one class and re-polishes the widget so the style sheet follows.
void setStyleClass(QWidget* widget, const QString& name, bool on);
void addStyleClasses(QWidget* widget, const QString& blankSeparatedNames);

}  // namespace crestova::ui
