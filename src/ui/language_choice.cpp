/*
 * Fills a drop-down with the interface languages, preselects the current one and reports the
 * user's pick to a callback. The name is what the list shows, while the code travels as item data,
 * which both the callback and code() read.
 */
#include "ui/language_choice.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/style_class.h"
#include "ui/text.h"

namespace crestova::ui {

LanguageChoice::LanguageChoice(const QString& currentCode, Callback onChosen, QWidget* parent)
    : QWidget(parent), onChosen_(std::move(onChosen)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  list_ = new QComboBox(this);
  addStyleClasses(list_, QStringLiteral("select"));
  list_->setCursor(Qt::PointingHandCursor);
  for (const auto& language : i18n::languages()) {
    list_->addItem(QString::fromUtf8(language.name), QString::fromUtf8(language.code));
  }
  // findData() returns -1 for a code that is not in the list; max() turns that into 0, so the
  // first language is selected.
  list_->setCurrentIndex(std::max(0, list_->findData(currentCode)));
  list_->setAccessibleName(translated("settings.section_language"));
  column->addWidget(list_);
  auto* hint = new QLabel(translated("settings.language_hint"), this);
  hint->setTextFormat(Qt::PlainText);
  hint->setWordWrap(true);
  addStyleClasses(hint, QStringLiteral("hint"));
  column->addWidget(hint);
  // activated() is user-only; setCurrentIndex above raises nothing.
  connect(list_, &QComboBox::activated, this, [this](int index) {
    if (onChosen_) onChosen_(list_->itemData(index).toString());
  });
}

QString LanguageChoice::code() const { return list_->currentData().toString(); }

}  // namespace crestova::ui
