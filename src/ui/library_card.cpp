/*
 * Draws a clickable card with a title, a region line, a row of badges and a short description. The
 * setters keep the full region and description, and refit() cuts them to the current width, both
 * when one of these texts changes and on a resize. Mouse clicks and Space arrive through
 * QAbstractButton::clicked, Enter through keyPressEvent(), and both ways end in activated().
 * Background and border are painted by hand from the hover and focus state.
 */
#include "ui/library_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocument>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

#include "ui/style_class.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {

// The first lines of text that fit the width, the last one ending in an ellipsis when cut.
QString clampLines(const QString& text, const QFont& font, int width, int lines) {
  if (width <= 0 || text.isEmpty()) return text;
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList kept;
  int lastStart = 0;
  bool cut = false;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    // With a limit of 3, the fourth line is laid out only to learn that text is left over; it is
    // not kept.
    if (static_cast<int>(kept.size()) == lines) {
      cut = true;
      break;
    }
    // Remembered so that the cut line can be rebuilt from where it starts in the full text.
    lastStart = line.textStart();
    kept.append(text.mid(line.textStart(), line.textLength()).trimmed());
  }
  layout.endLayout();
  if (!cut) return kept.join(QLatin1Char('\n'));
  // The last kept line runs on to the end of the text, cut with an ellipsis.
  kept.last() = QFontMetrics(font).elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width);
  return kept.join(QLatin1Char('\n'));
}

}  // namespace

QLabel* makeDifficultyBadge(const QString& text, const QString& code, QWidget* parent) {
  auto* badge = new QLabel(text.toUpper(), parent);
  badge->setTextFormat(Qt::PlainText);
  addStyleClasses(badge, QStringLiteral("badge"));
  static const QStringList tinted = {QStringLiteral("facile"), QStringLiteral("modere"),
                                     QStringLiteral("difficile"), QStringLiteral("tres-difficile")};
  if (tinted.contains(code)) addStyleClasses(badge, QStringLiteral("badge-") + code);
  return badge;
}

LibraryCard::LibraryCard(QWidget* parent) : QAbstractButton(parent) {
  addStyleClasses(this, QStringLiteral("library-card"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(4);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  addStyleClasses(title_, QStringLiteral("card-title"));
  region_ = new QLabel(this);
  region_->setTextFormat(Qt::PlainText);
  addStyleClasses(region_, QStringLiteral("card-region"));
  region_->setMinimumWidth(10);
  // Ignored keeps a long text from widening the card: the label takes the width it is given, and
  // refit() cuts the text to match.
  region_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  description_ = new QLabel(this);
  description_->setTextFormat(Qt::PlainText);
  description_->setWordWrap(true);
  addStyleClasses(description_, QStringLiteral("card-description"));
  description_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  badges_ = new QHBoxLayout;
  badges_->setSpacing(6);
  // The stretch stays the last item of the row and pushes the badges to the left; addBadge() and
  // addSourceMark() count on it when they insert at count() - 1.
  badges_->addStretch(1);
  column->addWidget(title_);
  column->addWidget(region_);
  column->addLayout(badges_);
  column->addWidget(description_);
  // The labels let the mouse through, so a press on the text reaches the button underneath.
  for (QLabel* label : {title_, region_, description_}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(this, &QAbstractButton::clicked, this, &LibraryCard::activated);
}

void LibraryCard::setTitle(const QString& title) {
  title_->setText(title);
  // Replaces an accessible name set earlier, so a caller with a longer one has to set it after the
  // title.
  setAccessibleName(title);
}

void LibraryCard::setRegion(const QString& region) {
  // The label holds only the cut text, so the full one is kept for the next refit() and for
  // fullRegion().
  regionText_ = region;
  // Tool tips take markup when the text looks like it; the region comes from the catalogue.
  region_->setToolTip(Qt::convertFromPlainText(region, Qt::WhiteSpaceNormal));
  refit();
}

void LibraryCard::setDescription(const QString& description) {
  descriptionText_ = description;
  refit();
}

void LibraryCard::addBadge(QWidget* badge) {
  badge->setParent(this);
  badge->setAttribute(Qt::WA_TransparentForMouseEvents);
  badges_->insertWidget(badges_->count() - 1, badge);
}

void LibraryCard::addSourceMark(QWidget* mark) {
  mark->setParent(this);
  badges_->insertWidget(badges_->count() - 1, mark);
}

// QAbstractButton does not derive a size from a layout, so both hints ask the layout directly.
QSize LibraryCard::sizeHint() const { return layout()->sizeHint(); }

QSize LibraryCard::minimumSizeHint() const { return layout()->minimumSize(); }

void LibraryCard::refit() {
  // 28 is the left and right margin of the column, 14 each: a card 300 wide leaves 272 for text.
  // The floor of 40 below covers a card that has no real width yet.
  const int width = contentsRect().width() - 28;
  region_->setText(
      QFontMetrics(region_->font()).elidedText(regionText_, Qt::ElideRight, std::max(width, 40)));
  description_->setText(
      clampLines(descriptionText_, description_->font(), std::max(width, 40), kDescriptionLines));
  description_->setVisible(!descriptionText_.isEmpty());
}

void LibraryCard::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  refit();
}

void LibraryCard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Emitted directly and without calling the base class, so one key press activates the card
    // once.
    emit activated();
    return;
  }
  QAbstractButton::keyPressEvent(event);  // Space clicks
}

void LibraryCard::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void LibraryCard::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void LibraryCard::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The half-pixel inset puts the centre of the 1-pixel pen in the middle of a pixel row, which
  // keeps the straight edges sharp and inside the widget.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
  const bool lit = hovered_ || hasFocus();
  painter.fillPath(path, lit ? QColor(0x16, 0x23, 0x3f) : theme::kRaised);
  painter.setPen(QPen(lit ? theme::kAccent : theme::kBorder, 1));
  painter.drawPath(path);
}

}  // namespace crestova::ui
