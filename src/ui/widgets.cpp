/*
 * Factory functions for labels and buttons, each giving the widget its style classes and size
 * policy and leaving ownership to the parent. Link buttons are a private QPushButton subclass that
 * paints itself, so callers see an ordinary button with the usual signals.
 */
#include "ui/widgets.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/style_class.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {

// Text underlined with a dotted line; the style sheet cannot draw dotted underlines.
class LinkButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

  // Leaves 2 px on each side of the text and 10 px of height for the underline and focus ring.
  // Text 60 wide and 15 high gives 64 by 25.
  QSize sizeHint() const override {
    const QFontMetrics metrics(font());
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
    // Centres the text: with a height of 25, a font height of 15 and an ascent of 12, the baseline
    // is 5 + 12 = 17 and the dotted line lies at 20.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(2, baseline, text());
    QPen dots(color, 1, Qt::DotLine);
    painter.setPen(dots);
    const int y = baseline + 3;
    painter.drawLine(2, y, 2 + metrics.horizontalAdvance(text()), y);
    if (hasFocus()) {
      painter.setPen(QPen(theme::kAccent, 1));
      painter.setBrush(Qt::NoBrush);
      // The half-pixel inset centres the 1 px pen on whole pixels, keeping the ring sharp and
      // inside the widget.
      painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
  }
  // The colour depends on underMouse(), so entering and leaving must each ask for a repaint.
  void enterEvent(QEnterEvent* event) override {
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
  // QLabel would otherwise guess the format and render text that looks like markup.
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
  // The button may not grow beyond its text, so the clickable area matches what is drawn.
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

}  // namespace crestova::ui
