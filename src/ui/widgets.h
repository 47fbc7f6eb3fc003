#pragma once
// Small building blocks shared by the sheets and overlays.

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace crestova::ui {

// A dimmed, wrapping line of plain text.
QLabel* makeHint(const QString& text, QWidget* parent = nullptr);
// A label of plain text with the given style classes.
QLabel* makeText(const QString& text, const QString& classes, QWidget* parent = nullptr);
// A secondary action: text underlined with a dotted line (btn-link).
QPushButton* makeLinkButton(const QString& text, QWidget* parent = nullptr);
// A full-width action on the red-to-orange gradient (btn-record-full).
QPushButton* makeFullButton(const QString& text, QWidget* parent = nullptr);
// A large choice: a bold title over a dimmed hint, both plain text (an "&" is shown, not a mnemonic).
QPushButton* makeChoiceButton(const QString& title, const QString& hint, QWidget* parent = nullptr);

}  // namespace crestova::ui
