/*
 * Stacks a title and whatever is added later in one vertical layout installed on the section
 * itself, so added widgets become children of the section and are deleted with it.
 */
#include "ui/sheet_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ui/style_class.h"

namespace crestova::ui {

SheetSection::SheetSection(const QString& title, QWidget* parent) : QWidget(parent) {
  addStyleClasses(this, QStringLiteral("sheet-section"));
  body_ = new QVBoxLayout(this);
  body_->setContentsMargins(0, 0, 0, 0);
  body_->setSpacing(10);
  title_ = new QLabel(title.toUpper(), this);
  // Keeps a title that contains markup characters from being read as rich text.
  title_->setTextFormat(Qt::PlainText);
  addStyleClasses(title_, QStringLiteral("sheet-section-title"));
  body_->addWidget(title_);
}

void SheetSection::add(QWidget* child) { body_->addWidget(child); }

void SheetSection::addLayout(QLayout* layout) { body_->addLayout(layout); }

}  // namespace crestova::ui
