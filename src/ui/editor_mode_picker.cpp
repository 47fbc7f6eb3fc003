/*
 * Builds a hidden modal panel with four buttons and takes a fresh set of callbacks each time it
 * opens. open() stores the callbacks and shows the panel with its backdrop. The three choices go
 * through choose(), which closes the panel and then runs the picked callback; the cancel button
 * and a press on the backdrop go straight to close(), which drops the callbacks.
 */
#include "ui/editor_mode_picker.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/backdrop.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace crestova::ui {

namespace {

// Title and hint are two lines of one button text, so a press on either counts as a press on the
// button.
QPushButton* choiceButton(const char* title, const char* hint, QWidget* parent) {
  auto* button =
      new QPushButton(buttonText(translated(title) + QStringLiteral("\n") + translated(hint)), parent);
  addStyleClasses(button, QStringLiteral("editor-mode-choice"));
  return button;
}

}  // namespace

EditorModePicker::EditorModePicker(Backdrop* backdrop, QWidget* parent) : Panel(parent), backdrop_(backdrop) {
  addStyleClasses(this, QStringLiteral("editor-mode-picker modal"));
  setFill(theme::kPanel);
  setRadius(18);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 16);
  column->addWidget(makeText(translated("editor.mode_title"), QStringLiteral("h2"), this));
  continueButton = choiceButton("editor.mode_continue", "editor.mode_continue_hint", this);
  blankButton = choiceButton("editor.mode_blank", "editor.mode_blank_hint", this);
  freshButton = choiceButton("editor.mode_fresh", "editor.mode_fresh_hint", this);
  addStyleClasses(freshButton, QStringLiteral("danger"));
  cancelButton = makeLinkButton(translated("flags.cancel"), this);
  for (QPushButton* b : {continueButton, blankButton, freshButton, cancelButton}) column->addWidget(b);
  connect(continueButton, &QPushButton::clicked, this, [this] { choose(&Actions::onContinue); });
  connect(blankButton, &QPushButton::clicked, this, [this] { choose(&Actions::onBlank); });
  connect(freshButton, &QPushButton::clicked, this, [this] { choose(&Actions::onFresh); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { close(); });
  if (backdrop_) connect(backdrop_, &Backdrop::pressed, this, [this] { close(); });
  hide();
}

void EditorModePicker::open(Actions actions) {
  actions_ = std::move(actions);
  if (backdrop_) backdrop_->setOpen(true);
  if (parentWidget()) {
    // At most 440 wide, with 18 pixels left free on each side of a narrow parent: a parent 400
    // wide gives 364 at x 18, one 1000 wide gives 440 at x 280. The top stays at 12 or lower, even
    // when the panel is taller than its parent.
    const int width = std::min(440, parentWidget()->width() - 36);
    const int height = sizeHint().height();
    setGeometry((parentWidget()->width() - width) / 2, std::max(12, (parentWidget()->height() - height) / 2), width,
                height);
  }
  show();
}

void EditorModePicker::close() {
  actions_ = {};
  if (backdrop_) backdrop_->setOpen(false);
  hide();
}

// The member pointer is resolved at the press, so the callback comes from the latest open().
void EditorModePicker::choose(std::function<void()> Actions::*which) {
  // Closing first forgets all three; the chosen one runs after.
  const std::function<void()> action = actions_.*which;
  close();
  if (action) action();
}

}  // namespace crestova::ui
