/*
 * Shows the editor's state in a column of readings and a row of controls, and turns presses into
 * handler calls. Both widgets are driven by render() with an EditorControlsView, and both
 * constructors end by rendering a default state so that nothing shows unset values. Undo, redo,
 * download, save and display call their handlers directly, while clear and cancel first go through
 * the confirm handler. The toolbar's rendering_ flag separates profile changes made by render()
 * from those made by the user.
 */
#include "ui/editor_toolbar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/text.h"
#include "ui/toolbar_button.h"

namespace crestova::ui {

namespace {

// Matched by index with kRoutingProfiles: the toolbar's constructor loops over the profiles and
// reads the label at the same position, so both lists must keep the same order and length.
const char* const kProfileLabels[] = {"editor.profile_hiking_mountain", "editor.profile_hiking_fast",
                                      "editor.profile_walking_fast", "editor.profile_trekking_mtb"};

}  // namespace

EditorHud::EditorHud(std::function<void()> retryAction, QWidget* parent) : QWidget(parent) {
  setObjectName("editor-hud");
  auto* column = new QVBoxLayout(this);
  distance = new QLabel(this);
  ascent = new QLabel(this);
  ascent->setStyleSheet("color: #fb923c;");
  descent = new QLabel(this);
  descent->setStyleSheet("color: #34d399;");
  duration = new QLabel(this);
  status = new QLabel(this);
  failure = new QLabel(this);
  failure->setObjectName("editor-hud-failure");
  failure->setWordWrap(true);
  failure->setStyleSheet("color: #fca5a5;");
  for (QLabel* label : {distance, ascent, descent, duration, status, failure}) column->addWidget(label);
  retry = new QPushButton(translated("editor.retry"), this);
  column->addWidget(retry);
  // The action is moved into the connection, which owns it from here on; an empty one makes the
  // button do nothing.
  connect(retry, &QPushButton::clicked, this, [retryAction = std::move(retryAction)] {
    if (retryAction) retryAction();
  });
  // Needs every label and the retry button to exist already, since render() touches them all.
  render(editorControlsView(EditorState{}, EditorStatus{}));
}

// Hidden rows take no room in the column, so the height wanted can change with each call and the
// owner has to place the HUD again. The failure text and the retry button follow separate fields
// of the view.
void EditorHud::render(const EditorControlsView& view) {
  distance->setText(qs(view.distance));
  ascent->setText(qs(view.ascent));
  descent->setText(qs(view.descent));
  duration->setText(qs(view.duration));
  // The hourglass marks the loading state.
  status->setText(view.statusLoading ? QString::fromUtf8("⏳ ") + qs(view.status) : QString());
  status->setProperty("loading", view.statusLoading);
  status->setVisible(view.statusLoading);
  failure->setText(view.failure.empty() ? QString() : QString::fromUtf8("⚠ ") + qs(view.failure));
  failure->setVisible(!view.failure.empty());
  retry->setVisible(view.retryOffered);
}

EditorToolbar::EditorToolbar(EditorToolbarHandlers handlers, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers)) {
  setObjectName("editor-toolbar");
  auto* row = new QHBoxLayout(this);
  profileLabel = new QLabel(translated("editor.profile_label"), this);
  profileChoice = new QComboBox(this);
  // The visible text is the translated label and the item data is the profile's identifier;
  // render() looks up by that data and the change handler reports it. The signal is connected only
  // further down, so filling the list, which selects the first item, reports nothing.
  for (std::size_t i = 0; i < std::size(kRoutingProfiles); ++i) {
    profileChoice->addItem(translated(kProfileLabels[i]), QString::fromUtf8(kRoutingProfiles[i]));
  }
  row->addWidget(profileLabel);
  row->addWidget(profileChoice);
  row->addStretch(1);
  displayButton = makeToolbarButton("layers", translated("toolbar.display"), {}, this);
  undoButton = makeToolbarButton("reset", translated("editor.undo"), {}, this);
  redoButton = makeToolbarButton("reset", translated("editor.redo"), {}, this);
  // Redo shares undo's icon, and mirroring is what tells the two apart.
  mirrorToolbarButtonIcon(redoButton);
  clearButton = makeToolbarButton("close", translated("editor.clear"), {}, this);
  downloadButton = makeToolbarButton("download", translated("editor.download"), {}, this);
  cancelButton = new QPushButton(translated("editor.cancel"), this);
  saveButton = new QPushButton(translated("editor.save"), this);
  for (QPushButton* b : {displayButton, undoButton, redoButton, clearButton, downloadButton}) {
    // Appends to the class property, because makeToolbarButton's own classes would be lost if it
    // were replaced.
    b->setProperty("class", b->property("class").toString() + " editor-btn");
    row->addWidget(b);
  }
  row->addWidget(cancelButton);
  row->addWidget(saveButton);

  auto call = [](const std::function<void()>& f) {
    if (f) f();
  };
  connect(profileChoice, &QComboBox::currentIndexChanged, this, [this](int) {
    // Without the rendering_ check, a profile set by render() would be reported back to the editor
    // as if the user had chosen it.
    if (!rendering_ && handlers_.profileChange) handlers_.profileChange(profileChoice->currentData().toString().toStdString());
  });
  connect(displayButton, &QPushButton::clicked, this, [this, call] { call(handlers_.display); });
  connect(undoButton, &QPushButton::clicked, this, [this, call] { call(handlers_.undo); });
  connect(redoButton, &QPushButton::clicked, this, [this, call] { call(handlers_.redo); });
  connect(downloadButton, &QPushButton::clicked, this, [this, call] { call(handlers_.download); });
  connect(saveButton, &QPushButton::clicked, this, [this, call] { call(handlers_.save); });
  // Takes a pointer to the handler so that it is looked up when the answer arrives. Without a
  // confirm handler the press does nothing: clear and cancel are not run unasked.
  auto confirmThen = [this](const char* title, const char* message, std::function<void()>* action) {
    if (!handlers_.confirm) return;
    handlers_.confirm(i18n::translate(title), i18n::translate(message), [action](bool yes) {
      if (yes && *action) (*action)();
    });
  };
  connect(clearButton, &QPushButton::clicked, this,
          [this, confirmThen] { confirmThen("editor.clear", "editor.confirm_clear", &handlers_.clear); });
  connect(cancelButton, &QPushButton::clicked, this,
          [this, confirmThen] { confirmThen("editor.cancel", "editor.confirm_cancel", &handlers_.cancel); });
  render(editorControlsView(EditorState{}, EditorStatus{}));
}

// setCurrentIndex() emits its signal synchronously, so the flag needs to cover just that call.
void EditorToolbar::render(const EditorControlsView& view) {
  rendering_ = true;
  const int index = profileChoice->findData(qs(view.profile));
  // A profile that is not in the list gives -1, and the current choice then stays; setting -1
  // would blank the box.
  if (index >= 0) profileChoice->setCurrentIndex(index);
  rendering_ = false;
  undoButton->setEnabled(view.undoEnabled);
  redoButton->setEnabled(view.redoEnabled);
  saveButton->setEnabled(view.saveEnabled);
  saveButton->setToolTip(qs(view.saveTooltip));
}

}  // namespace crestova::ui
