/*
 * Lays a shaded layer over its area with a card offering three ways to begin: open a file, browse
 * the library or plan a route. The constructor builds the card, but the overlay has no layout of
 * its own, so resizeEvent() places the card by hand. paintEvent() then centres its glow on that
 * position. The three buttons are kept as members, and their clicks are not handled here.
 */
#include "ui/drop_overlay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "ui/icons.h"
#include "ui/panel.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {

constexpr int kCardMaxWidth = 360;

// An action of the card: icon, title and a smaller subtitle, the whole row one button.
QPushButton* makeAction(const QString& icon, const QString& title, const QString& subtitle, bool primary,
                        QWidget* parent) {
  // A push button draws a single text in one style, so the icon and the two texts are labels in a
  // layout inside it.
  auto* button = new QPushButton(parent);
  addStyleClasses(
      button, primary ? QStringLiteral("drop-action drop-action-primary") : QStringLiteral("drop-action"));
  button->setCursor(Qt::PointingHandCursor);
  // The button has no text of its own, so assistive tools need the title given separately.
  button->setAccessibleName(title);
  // The size hint of a push button comes from its own text and icon, both empty here. This is a
  // floor, not a fixed height, so a wrapped subtitle can still make the row taller.
  button->setMinimumHeight(62);
  auto* row = new QHBoxLayout(button);
  row->setContentsMargins(14, 10, 14, 10);
  row->setSpacing(14);
  auto* glyph = new QLabel(button);
  glyph->setPixmap(toolbarPixmap(icon, primary ? theme::kBackground : theme::kAccent, 22));
  glyph->setFixedSize(22, 22);
  // Pointer events fall through the labels to the button, so the whole row reacts as one.
  glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(glyph);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(1);
  auto* titleLabel = new QLabel(title, button);
  // Plain text shows characters such as "<" as they are instead of reading them as markup.
  titleLabel->setTextFormat(Qt::PlainText);
  addStyleClasses(titleLabel, primary ? QStringLiteral("drop-action-title on-gradient")
                                      : QStringLiteral("drop-action-title"));
  titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* subLabel = new QLabel(subtitle, button);
  subLabel->setTextFormat(Qt::PlainText);
  // Wrapping makes the height of the row depend on its width, which resizeEvent() has to allow
  // for.
  subLabel->setWordWrap(true);
  addStyleClasses(
      subLabel, primary ? QStringLiteral("drop-action-sub on-gradient") : QStringLiteral("drop-action-sub"));
  subLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  texts->addWidget(titleLabel);
  texts->addWidget(subLabel);
  row->addLayout(texts, 1);
  return button;
}

}  // namespace

DropOverlay::DropOverlay(QWidget* parent) : QWidget(parent) {
  addStyleClasses(this, QStringLiteral("drop-overlay"));
  setObjectName(QStringLiteral("dropOverlay"));
  setAcceptDrops(true);

  card = new Panel(this);
  addStyleClasses(card, QStringLiteral("drop-card"));
  // Slightly see-through, so a little of the shade and glow painted behind the card remains
  // visible.
  QColor fill = theme::kPanel;
  fill.setAlphaF(0.94);
  card->setFill(fill);
  card->setRadius(20);

  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(22, 22, 22, 22);
  column->setSpacing(10);

  auto* brand = new QHBoxLayout;
  brand->setSpacing(12);
  auto* logo = new QLabel(card);
  logo->setPixmap(toolbarPixmap(QStringLiteral("logo"), Qt::white, 36));
  logo->setFixedSize(36, 36);
  // Aligned to the top so that the logo stays beside the heading when the tagline wraps.
  brand->addWidget(logo, 0, Qt::AlignTop);
  auto* names = new QVBoxLayout;
  names->setSpacing(0);
  auto* heading = new QLabel(QStringLiteral("Crestova"), card);
  heading->setTextFormat(Qt::PlainText);
  addStyleClasses(heading, QStringLiteral("h1"));
  auto* tagline = new QLabel(translated("drop_overlay.tagline"), card);
  tagline->setTextFormat(Qt::PlainText);
  tagline->setWordWrap(true);
  addStyleClasses(tagline, QStringLiteral("tagline"));
  names->addWidget(heading);
  names->addWidget(tagline);
  brand->addLayout(names, 1);
  column->addLayout(brand);
  column->addSpacing(8);

  // Only this action is primary, which gives it the filled style and the dark icon colour.
  openFile = makeAction(QStringLiteral("upload"), translated("drop_overlay.upload_btn"),
                        translated("drop_overlay.upload_btn_sub"), true, card);
  browseLibrary = makeAction(QStringLiteral("library"), translated("drop_overlay.library_title"),
                             translated("drop_overlay.library_examples"), false, card);
  planRoute = makeAction(QStringLiteral("edit"), translated("drop_overlay.plan_btn"),
                         translated("drop_overlay.plan_btn_sub"), false, card);
  column->addWidget(openFile);
  column->addWidget(browseLibrary);
  column->addWidget(planRoute);
}

// Keeps 16 pixels free on either side until the card reaches its full width: an overlay 340 wide
// gives 308, one 1000 wide gives 360. Vertically, an 800 high overlay with a 400 high card puts
// the top at 200 - 40 = 160. In a 460 high one the sum would be -10, so the lower limit of 12
// applies.
void DropOverlay::resizeEvent(QResizeEvent*) {
  const int width = std::min(kCardMaxWidth, this->width() - 32);
  // The height is asked for at the chosen width, because narrower texts wrap onto more lines.
  const int height = card->layout()->hasHeightForWidth() ? card->layout()->totalHeightForWidth(width)
                                                         : card->sizeHint().height();
  // A touch above the centre, clear of the toolbar at the bottom.
  card->setGeometry((this->width() - width) / 2, std::max(12, (this->height() - height) / 2 - 40), width,
                    height);
}

void DropOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The shade runs from top to bottom and is denser below, from 55 % to 82 % of the background
  // colour.
  QLinearGradient shade(0, 0, 0, height());
  QColor top = theme::kBackground;
  top.setAlphaF(0.55);
  QColor bottom = theme::kBackground;
  bottom.setAlphaF(0.82);
  shade.setColorAt(0, top);
  shade.setColorAt(1, bottom);
  painter.fillRect(rect(), shade);
  // A faint accent glow behind the card.
  QRadialGradient glow(card->geometry().center(), std::max(card->width(), card->height()));
  // The radius is the longer side of the card, so the glow reaches past its edges before it fades
  // out.
  QColor accent = theme::kAccent;
  accent.setAlphaF(0.10);
  glow.setColorAt(0, accent);
  glow.setColorAt(1, Qt::transparent);
  // Blends over the shade, so it must come second. Beyond the radius the last colour, transparent,
  // carries on and leaves the shade as it was.
  painter.fillRect(rect(), glow);
}

}  // namespace crestova::ui
