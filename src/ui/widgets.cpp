/*
 * Builds plain-text labels and styled buttons. Each function creates its widget under the given
 * parent, adds style classes for the style sheet, then sets the size and cursor rules that the
 * kind needs. The hint and both lines of a choice button go through makeText, so the plain-text
 * rule is set in one place. Two private QPushButton subclasses replace the stock size: one
 * measures the text it paints itself, the other asks the layout inside it. With a null parent the
 * caller owns the result.
 */
#include "ui/widgets.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/style_class.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {

// Text underlined with a dotted line; the style sheet cannot draw dotted underlines.
class LinkButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
    // The 4 extra pixels are the 2 px left margin that paintEvent draws from, plus the same on the
    // right; the 10 leave room below the text for the dotted line.
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 10};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    QColor color = underMouse() ? theme::kText : theme::kDimText;
    if (!isEnabled()) color.setAlphaF(0.45);
    painter.setPen(color);
    painter.setFont(font());
    // drawText takes the baseline, not the top, so the ascent is added to the centred top edge.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(2, baseline, text());
    QPen dots(color, 1, Qt::DotLine);
    painter.setPen(dots);
    const int y = baseline + 3;
    painter.drawLine(2, y, 2 + metrics.horizontalAdvance(text()), y);
    if (hasFocus()) {
      painter.setPen(QPen(theme::kAccent, 1));
      painter.setBrush(Qt::NoBrush);
      // The half-pixel inset puts the 1 px pen on whole pixels and keeps the ring inside the
      // widget.
      painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
  }
  void enterEvent(QEnterEvent* event) override {
    // paintEvent picks the colour from underMouse(), so entering and leaving must each ask for a
    // repaint.
    update();
    QPushButton::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    update();
    QPushButton::leaveEvent(event);
  }
};

}  // namespace

QLabel* makeText(const QString& text, const QString& classes, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Without this QLabel guesses the format, and text that looks like markup would be rendered as
  // such.
  label->setTextFormat(Qt::PlainText);
  addStyleClasses(label, classes);
  return label;
}

QLabel* makeHint(const QString& text, QWidget* parent) {
  QLabel* label = makeText(text, QStringLiteral("hint"), parent);
  label->setWordWrap(true);
  return label;
}

QPushButton* makeLinkButton(const QString& text, QWidget* parent) {
  auto* button = new LinkButton(text, parent);
  addStyleClasses(button, QStringLiteral("btn-link"));
  button->setCursor(Qt::PointingHandCursor);
  button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return button;
}

QPushButton* makeFullButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  addStyleClasses(button, QStringLiteral("btn-record-full"));
  button->setCursor(Qt::PointingHandCursor);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setMinimumHeight(44);
  return button;
}

namespace {

// A button as tall as the wrapped lines of its layout: QPushButton alone measures only its own text.
class ChoiceButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // Needs a layout to be installed; makeChoiceButton does so before it returns the button.
  QSize sizeHint() const override { return layout()->totalSizeHint(); }
  QSize minimumSizeHint() const override { return layout()->totalMinimumSize(); }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};

}  // namespace

QPushButton* makeChoiceButton(const QString& title, const QString& hint, QWidget* parent) {
  auto* button = new ChoiceButton(parent);
  addStyleClasses(button, QStringLiteral("choice-btn"));
  button->setCursor(Qt::PointingHandCursor);
  // The button's own text stays empty, so assistive tools get the title and hint from here.
  button->setAccessibleName(title);
  button->setAccessibleDescription(hint);
  auto* column = new QVBoxLayout(button);
  column->setContentsMargins(14, 10, 14, 10);
  column->setSpacing(2);
  for (const auto& [text, classes] :
       {std::pair{title, QStringLiteral("choice-title")}, std::pair{hint, QStringLiteral("choice-hint")}}) {
    QLabel* label = makeText(text, classes, button);
    label->setWordWrap(true);
    // Lets clicks and hover over the labels reach the button beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(label);
  }
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Minimum);
  // Layouts ask heightForWidth only when the policy says so.
  policy.setHeightForWidth(true);
  button->setSizePolicy(policy);
  return button;
}

}  // namespace crestova::ui
