/*
 * Builds a row of buttons from (code, label) pairs and keeps no separate selection variable: the
 * button that carries the "active" style class is the selection. A click marks its button first
 * and calls the handler second, so a handler that reads code() already sees the new choice. An
 * empty handler is allowed, and the click then only moves the mark.
 */
#include "ui/segmented_control.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "ui/style_class.h"

namespace crestova::ui {

SegmentedControl::SegmentedControl(const Choices& choices, const QString& initialCode, Callback onChosen,
                                   QWidget* parent)
    : QWidget(parent), onChosen_(std::move(onChosen)) {
  addStyleClasses(this, QStringLiteral("segmented"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(3, 3, 3, 3);
  row->setSpacing(3);
  for (const auto& [code, label] : choices) {
    auto* button = new QPushButton(label, this);
    addStyleClasses(button, QStringLiteral("seg-btn"));
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(button, 1);
    buttons_.emplace_back(code, button);
    // Raised also when the choice is already active.
    connect(button, &QPushButton::clicked, this, [this, c = code] {
      setCode(c);
      if (onChosen_) onChosen_(c);
    });
  }
  setCode(initialCode);
}

void SegmentedControl::setCode(const QString& code) {
  // Each button is visited, so setting the new mark also clears the old one.
  for (auto& [c, button] : buttons_) setStyleClass(button, QStringLiteral("active"), c == code);
}

QString SegmentedControl::code() const {
  for (const auto& [c, button] : buttons_) {
    if (hasStyleClass(button, QStringLiteral("active"))) return c;
  }
  return {};
}

QPushButton* SegmentedControl::button(const QString& code) const {
  for (const auto& [c, button] : buttons_) {
    if (c == code) return button;
  }
  return nullptr;
}

}  // namespace crestova::ui
