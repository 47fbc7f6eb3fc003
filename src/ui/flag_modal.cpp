/*
 * Builds a form for a flag's title and description and hands the result to a save or delete
 * handler. open() stores the position and optional id as the target, which save() and deleteFlag()
 * read and close() clears, so both do nothing while no target is set. Whether the modal is open is
 * kept as the "open" style class, not as a separate flag. Both handlers run after close(), on
 * values copied out of the target beforehand.
 */
#include "ui/flag_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/backdrop.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace crestova::ui {

// The widgets are children of the modal and go with it. The backdrop is only borrowed and may be
// null, so each use checks it. The modal starts hidden until open().
FlagModal::FlagModal(Backdrop* backdrop, QWidget* parent) : Panel(parent), backdrop_(backdrop) {
  addStyleClasses(this, QStringLiteral("flag-modal modal"));
  setObjectName(QStringLiteral("flagModal"));
  QColor fill = theme::kPanel;
  fill.setAlphaF(0.97);
  setFill(fill);
  setRadius(18);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 18, 20, 16);
  column->setSpacing(8);
  column->addWidget(makeText(translated("flags.modal_title"), QStringLiteral("h2"), this));
  column->addSpacing(4);
  auto* titleLabel = makeText(translated("flags.title_label"), QStringLiteral("field-label"), this);
  column->addWidget(titleLabel);
  titleField = new QLineEdit(this);
  titleField->setMaxLength(kTitleMax);
  titleField->setAccessibleName(translated("flags.title_label"));
  titleLabel->setBuddy(titleField);
  column->addWidget(titleField);
  auto* descriptionLabel =
      makeText(translated("flags.description_label"), QStringLiteral("field-label"), this);
  column->addWidget(descriptionLabel);
  descriptionField = new QPlainTextEdit(this);
  descriptionField->setAccessibleName(translated("flags.description_label"));
  // Without this, Tab would type a tab character here instead of moving on to the buttons.
  descriptionField->setTabChangesFocus(true);
  // Four lines tall.
  const QFontMetrics metrics(descriptionField->font());
  // With a line spacing of 17 pixels this gives 4 * 17 + 22 = 90.
  descriptionField->setFixedHeight(metrics.lineSpacing() * 4 + 22);
  descriptionLabel->setBuddy(descriptionField);
  column->addWidget(descriptionField);
  errorLine = makeText(QString(), QStringLiteral("form-error"), this);
  errorLine->setWordWrap(true);
  errorLine->hide();
  column->addWidget(errorLine);
  column->addSpacing(4);
  saveButton = makeFullButton(translated("flags.save"), this);
  column->addWidget(saveButton);
  auto* row = new QHBoxLayout;
  cancelButton = makeLinkButton(translated("flags.cancel"), this);
  deleteButton = makeLinkButton(translated("flags.delete"), this);
  row->addWidget(cancelButton);
  row->addStretch(1);
  row->addWidget(deleteButton);
  column->addLayout(row);

  // The description field has no length limit of its own.
  connect(descriptionField, &QPlainTextEdit::textChanged, this, [this] {
    const QString text = descriptionField->toPlainText();
    if (text.size() <= kDescriptionMax) return;
    QTextCursor cursor = descriptionField->textCursor();
    // setPlainText() puts the cursor back at the start, so its place is saved first and limited to
    // the shortened text: pasting 10 characters at 498 leaves it at 508, which becomes 500. The
    // nested textChanged finds exactly 500 characters and returns at once.
    const int position = std::min<int>(cursor.position(), kDescriptionMax);
    descriptionField->setPlainText(text.left(kDescriptionMax));
    cursor = descriptionField->textCursor();
    cursor.setPosition(position);
    descriptionField->setTextCursor(cursor);
  });
  // The message goes as soon as there is a title to save.
  connect(titleField, &QLineEdit::textChanged, this, [this](const QString& text) {
    // A title of spaces alone keeps the message, since save() trims the title before testing it.
    if (!errorLine->isHidden() && !text.trimmed().isEmpty()) setError(QString());
  });
  connect(titleField, &QLineEdit::returnPressed, this, &FlagModal::save);
  connect(saveButton, &QPushButton::clicked, this, &FlagModal::save);
  connect(cancelButton, &QPushButton::clicked, this, &FlagModal::close);
  connect(deleteButton, &QPushButton::clicked, this, &FlagModal::deleteFlag);
  // Pressing the backdrop does the same as cancel: what was typed is dropped.
  if (backdrop_) connect(backdrop_, &Backdrop::pressed, this, &FlagModal::close);
  hide();
}

bool FlagModal::isOpen() const { return hasStyleClass(this, QStringLiteral("open")); }

void FlagModal::open(double lng, double lat, const std::optional<app::FlagEditRequest>& edit) {
  // A request without an existing id still prefills the fields but saves as a new flag, and the
  // delete button stays hidden.
  target_ = Target{lng, lat, edit ? edit->existingId : std::nullopt};
  titleField->setText(edit ? qs(edit->title) : QString());
  descriptionField->setPlainText(edit ? qs(edit->description) : QString());
  errorLine->clear();
  errorLine->hide();
  deleteButton->setVisible(target_->existingId.has_value());
  setStyleClass(this, QStringLiteral("open"), true);
  if (backdrop_) backdrop_->setOpen(true);
  show();
  // Sent once the texts, error line and delete button are set, so the height measured is the one
  // to show.
  emit heightChanged();
  QTimer::singleShot(50, this, [this] {
    // The modal may have been closed again within the 50 ms.
    if (isOpen()) titleField->setFocus(Qt::OtherFocusReason);
  });
}

void FlagModal::close() {
  // Makes repeated calls harmless, such as a cancel click after the modal has already closed.
  if (!isOpen()) return;
  target_.reset();
  setStyleClass(this, QStringLiteral("open"), false);
  if (backdrop_) backdrop_->setOpen(false);
  // Done before hide(), while the focus can still be handed to the parent on purpose rather than
  // left for Qt to move.
  if (isAncestorOf(QWidget::focusWidget()) && parentWidget()) parentWidget()->setFocus();
  hide();
}

void FlagModal::save() {
  if (!target_ || !onSave_) return;
  const QString title = titleField->text().trimmed();
  // An empty title keeps the modal open with its target intact, so the user can correct it and
  // save again.
  if (title.isEmpty()) {
    setError(translated("flags.title_required"));
    return;
  }
  app::FlagSaveRecord record;
  record.existingId = target_->existingId;
  record.lng = target_->lng;
  record.lat = target_->lat;
  record.title = title.toStdString();
  record.description = descriptionField->toPlainText().trimmed().toStdString();
  // Close first: the handler may open the modal again for another flag.
  close();
  onSave_(record);
}

void FlagModal::setError(const QString& text) {
  errorLine->setText(text);
  errorLine->setVisible(!text.isEmpty());
  emit heightChanged();
}

void FlagModal::deleteFlag() {
  if (!target_ || !target_->existingId || !onDelete_) return;
  // A copy, because close() resets the target that owns the string.
  const std::string id = *target_->existingId;
  close();
  onDelete_(id);
}

}  // namespace crestova::ui
