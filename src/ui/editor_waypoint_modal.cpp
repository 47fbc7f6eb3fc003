/*
 * Edits one waypoint in a modal panel and hands the result to callbacks. id_ is both the waypoint
 * being edited and the mark of being open: open() sets it and fills the fields, close() clears it.
 * Each action therefore copies what it needs from the panel, closes it and then calls its handler,
 * so the handler runs with the modal already gone. Deletion asks first, and the modal stays open
 * while the question is pending.
 */
#include "ui/editor_waypoint_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/backdrop.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace crestova::ui {

EditorWaypointModal::EditorWaypointModal(Backdrop* backdrop, EditorWaypointHandlers handlers, QWidget* parent)
    : Panel(parent), backdrop_(backdrop), handlers_(std::move(handlers)) {
  addStyleClasses(this, QStringLiteral("editor-waypoint-modal modal"));
  setFill(theme::kPanel);
  setRadius(18);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 16);
  column->addWidget(makeText(translated("editor.waypoint_title"), QStringLiteral("h2"), this));
  closeLoopButton =
      makeChoiceButton(translated("editor.close_loop"), translated("editor.close_loop_hint"), this);
  column->addWidget(closeLoopButton);
  column->addWidget(makeText(translated("editor.waypoint_name_label"), QStringLiteral("field-label"), this));
  nameField = new QLineEdit(this);
  // The limit also applies to text set by open(), so a longer stored name appears cut to 60
  // characters.
  nameField->setMaxLength(kNameMax);
  nameField->setPlaceholderText(translated("editor.waypoint_name_placeholder"));
  column->addWidget(nameField);
  column->addWidget(makeText(translated("editor.waypoint_description_label"), QStringLiteral("field-label"), this));
  descriptionField = new QPlainTextEdit(this);
  // Tab moves on to the next control instead of inserting a tab into the description.
  descriptionField->setTabChangesFocus(true);
  // Room for three lines plus 22 pixels: a line spacing of 17 gives a height of 73.
  descriptionField->setFixedHeight(QFontMetrics(descriptionField->font()).lineSpacing() * 3 + 22);
  column->addWidget(descriptionField);
  saveButton = makeFullButton(translated("editor.waypoint_save"), this);
  column->addWidget(saveButton);
  auto* row = new QHBoxLayout;
  cancelButton = makeLinkButton(translated("flags.cancel"), this);
  deleteButton = makeLinkButton(translated("editor.waypoint_delete"), this);
  row->addWidget(cancelButton);
  row->addStretch(1);
  row->addWidget(deleteButton);
  column->addLayout(row);

  connect(descriptionField, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = descriptionField->toPlainText();
    // QPlainTextEdit has no length limit of its own. Setting the shortened text raises textChanged
    // again, but that second pass finds exactly 500 characters and stops, so there is no endless
    // loop.
    if (text.size() > kDescriptionMax) descriptionField->setPlainText(text.left(kDescriptionMax));
  });
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (!id_) return;
    // Copied before close(), which resets id_.
    const std::string id = *id_;
    const std::string name = nameField->text().trimmed().toStdString();
    const std::string description = descriptionField->toPlainText().trimmed().toStdString();
    close();
    if (handlers_.save) handlers_.save(id, name, description);
  });
  connect(deleteButton, &QPushButton::clicked, this, [this] {
    // Without a confirm handler nothing is deleted.
    if (!id_ || !handlers_.confirm) return;
    const std::string id = *id_;
    handlers_.confirm(i18n::translate("editor.waypoint_delete"), i18n::translate("editor.delete_waypoint"),
                      [this, id](bool yes) {
                        if (!yes) return;
                        close();
                        if (handlers_.remove) handlers_.remove(id);
                      });
  });
  connect(closeLoopButton, &QPushButton::clicked, this, [this] {
    close();
    if (handlers_.closeLoop) handlers_.closeLoop();
  });
  connect(cancelButton, &QPushButton::clicked, this, &EditorWaypointModal::close);
  if (backdrop_) connect(backdrop_, &Backdrop::pressed, this, &EditorWaypointModal::close);
  hide();
}

void EditorWaypointModal::open(const std::string& id, const std::string& name, const std::string& description,
                               bool canCloseLoop) {
  id_ = id;
  nameField->setText(qs(name));
  descriptionField->setPlainText(qs(description));
  // Set before the height is worked out below, since a hidden button takes no room in the layout.
  closeLoopButton->setVisible(canCloseLoop);
  if (backdrop_) backdrop_->setOpen(true);
  if (parentWidget()) {
    const int width = std::min(420, parentWidget()->width() - 36);
    // Wrapped text makes the height depend on the width, so the layout is asked for the height at
    // the chosen width where it supports that.
    const int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : sizeHint().height();
    setGeometry((parentWidget()->width() - width) / 2, std::max(12, (parentWidget()->height() - height) / 2), width,
                height);
  }
  show();
  // The focus is set shortly after showing. The modal may have been closed within those 50
  // milliseconds, hence the check; with this as context, the timer does not fire into a destroyed
  // modal.
  QTimer::singleShot(50, this, [this] {
    if (isOpen()) nameField->setFocus(Qt::OtherFocusReason);
  });
}

void EditorWaypointModal::close() {
  // Repeated calls, such as closing all modals when none is open, end here.
  if (!id_) return;
  id_.reset();
  if (backdrop_) backdrop_->setOpen(false);
  hide();
}

}  // namespace crestova::ui
