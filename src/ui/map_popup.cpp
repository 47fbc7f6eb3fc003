/*
 * Builds, places and paints the popup card for one map point. showCard issues a token, rebuilds
 * the card, computes the geometry and shows the widget; moveTo and setArea repeat only the placing
 * while it is open. The photo arrives later through setImage, which accepts it only with the
 * current token. place decides whether the card stands above or below its point, and paintEvent
 * reads that choice to draw the tip on the matching side.
 */
#include "ui/map_popup.h"

#include <QBuffer>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"
#include "ui/toolbar_button.h"

namespace crestova::ui {
namespace {

constexpr int kTip = 8;
constexpr int kPadV = 12;
constexpr int kPadH = 14;
constexpr int kPhotoMaxWidth = 260;
constexpr int kPhotoMinHeight = 120;
constexpr int kDescriptionMaxHeight = 180;

// Forces plain text, so markup in a card's text appears literally instead of being rendered.
QLabel* plainLabel(const QString& text, const QString& classes, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  addStyleClasses(label, classes);
  return label;
}

// 11 px accent text, underlined under the pointer.
class PopupLink : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // Sized to the bare text, because paintEvent draws no button frame or padding.
  QSize sizeHint() const override {
    const QFontMetrics m(font());
    return {m.horizontalAdvance(text()) + 2, m.height() + 4};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFont f = font();
    f.setUnderline(underMouse() || hasFocus());
    painter.setFont(f);
    painter.setPen(theme::kAccent);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
  }
  void enterEvent(QEnterEvent* e) override {
    // The underline depends on the pointer, so entering and leaving each need a repaint.
    update();
    QPushButton::enterEvent(e);
  }
  void leaveEvent(QEvent* e) override {
    update();
    QPushButton::leaveEvent(e);
  }
};

}  // namespace

PhotoFrame::PhotoFrame(QWidget* parent) : QWidget(parent) {
  addStyleClasses(this, QStringLiteral("popup-photo"));
  setMinimumHeight(kPhotoMinHeight);
  setMaximumWidth(kPhotoMaxWidth);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(150);
}

void PhotoFrame::setImage(const QImage& image) {
  image_ = image;
  update();
}

void PhotoFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(rect()), 8, 8);
  painter.setClipPath(clip);
  painter.fillRect(rect(), theme::kRaised);
  // Until an image is set, or when it could not be decoded, the raised fill stands in for it.
  if (image_.isNull()) return;
  // Cropped to fill the frame, centred.
  const QSize scaled = image_.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
  const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                     scaled.height());
  painter.drawImage(target, image_);
}

MapPopup::MapPopup(MarkerSvgSource pictograms, QWidget* parent)
    : QWidget(parent), pictograms_(std::move(pictograms)) {
  addStyleClasses(this, QStringLiteral("map-popup"));
  setObjectName(QStringLiteral("mapPopup"));
  column_ = new QVBoxLayout(this);
  column_->setSpacing(0);
  closeButton_ = makeToolbarButton(QStringLiteral("close"), translated("settings.close"), {}, this);
  addStyleClasses(closeButton_, QStringLiteral("popup-close"));
  closeButton_->setFixedSize(24, 24);
  closeButton_->setIconSize(QSize(14, 14));
  connect(closeButton_, &QPushButton::clicked, this, &MapPopup::close);
  hide();
}

// Replaces the whole card instead of updating it, so nothing of the previous card can remain.
// Empty fields add no line.
void MapPopup::rebuild(const app::PopupCard& card) {
  if (card_) {
    column_->removeWidget(card_);
    delete card_;
  }
  card_ = new QWidget(this);
  addStyleClasses(card_, QStringLiteral("card"));
  auto* lines = new QVBoxLayout(card_);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(4);

  auto* kindRow = new QHBoxLayout;
  kindRow->setSpacing(6);
  kindRow->setContentsMargins(0, 0, 26, 0);  // room for the close button
  const QPixmap pictogram = markerPictogram(pictograms_, qs(card.pictogram), 16);
  if (!pictogram.isNull()) {
    auto* icon = new QLabel(card_);
    icon->setPixmap(pictogram);
    icon->setFixedSize(16, 16);
    icon->setScaledContents(true);
    kindRow->addWidget(icon);
  }
  auto* kind = plainLabel(qs(card.kindLabel).toUpper(), QStringLiteral("card-kind"), card_);
  kind->setWordWrap(false);
  kindRow->addWidget(kind, 1);
  lines->addLayout(kindRow);

  if (!card.title.empty()) lines->addWidget(plainLabel(qs(card.title), QStringLiteral("card-title"), card_));
  // The old frame was deleted with the old card. Without this reset, setImage could write to it
  // when the new card has no photo.
  photo_ = nullptr;
  if (card.hasPhoto) {
    photo_ = new PhotoFrame(card_);
    photo_->setAccessibleName(qs(card.fileName));
    lines->addSpacing(4);
    lines->addWidget(photo_);
    lines->addSpacing(2);
  }
  for (const std::string& row : card.rows)
    lines->addWidget(plainLabel(qs(row), QStringLiteral("card-row"), card_));
  if (!card.description.empty()) {
    // Keeps the line breaks; scrolls beyond 180 px.
    auto* description = plainLabel(qs(card.description), QStringLiteral("card-row card-description"), card_);
    description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* scroll = new QScrollArea(card_);
    scroll->setWidget(description);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    addStyleClasses(scroll, QStringLiteral("card-description-scroll"));
    const int width = kMaxWidth - 2 * kPadH;
    // The text is measured at 240 px, which is 280 less two paddings of 14 and another 12. Short
    // text gets its own height plus 2; from 178 px on the box stays at 180 and scrolls.
    scroll->setFixedHeight(std::min(kDescriptionMaxHeight, description->heightForWidth(width - 12) + 2));
    lines->addWidget(scroll);
  }
  if (!card.fileName.empty()) {
    lines->addWidget(plainLabel(qs(card.fileName), QStringLiteral("card-file"), card_));
  }
  for (const auto& link : card.links) {
    auto* button = new PopupLink(qs(link.text), card_);
    addStyleClasses(button, QStringLiteral("card-link"));
    button->setCursor(Qt::PointingHandCursor);
    // The target is copied into the lambda, since the card data may be gone by the time of the
    // click. The handler is looked up at the click, so it can be set after the card is built.
    connect(button, &QPushButton::clicked, this, [this, target = link.target] {
      if (onLink_) onLink_(target);
    });
    lines->addWidget(button, 0, Qt::AlignLeft);
  }
  column_->addWidget(card_);
  // The new card was created after the button and would otherwise lie over it and take its clicks.
  closeButton_->raise();
}

int MapPopup::showCard(const QPoint& point, const app::PopupCard& card) {
  // Tokens start at 1, which leaves 0 to mean closed. A new one for each card makes images
  // requested for an earlier card fail the check in setImage.
  token_ = nextToken_++;
  rebuild(card);
  point_ = point;
  place();
  show();
  return token_;
}

void MapPopup::moveTo(const QPoint& point) {
  point_ = point;
  // While closed only the point is stored. The guard also matters before the first showCard, when
  // there is no card for place to measure.
  if (isOpen()) place();
}

void MapPopup::setArea(const QRect& area) {
  area_ = area;
  if (isOpen()) place();
}

void MapPopup::close() {
  // The card widget stays until the next rebuild, but a token of 0 makes a late setImage return
  // false.
  token_ = 0;
  hide();
}

// Returns true once the token matches and the card has a frame, even if the bytes cannot be
// decoded; the frame then keeps its plain fill.
bool MapPopup::setImage(int token, const QByteArray& bytes) {
  if (token == 0 || token != token_ || !photo_) return false;
  // A photo stored as its own file may still carry its EXIF orientation.
  QBuffer buffer;
  // QBuffer takes new data only while closed, so this comes before open.
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  photo_->setImage(image);
  return true;
}

// Sets the geometry from the point, the area and the card's height at the fixed width. Needs a
// built card.
void MapPopup::place() {
  const int contentWidth = kMaxWidth - 2 * kPadH;
  const int cardHeight = card_->layout()->totalHeightForWidth(contentWidth);
  const int height = cardHeight + 2 * kPadV + kTip;
  const int width = kMaxWidth;
  QRect area = area_;
  if (area.isEmpty() && parentWidget()) area = parentWidget()->rect();
  // Above the point like a map label; under it when the top edge is too close.
  below_ = point_.y() - kOffset - height < area.top();
  // The tip's 8 px are reserved on the side that faces the point.
  column_->setContentsMargins(kPadH, kPadV + (below_ ? kTip : 0), kPadH, kPadV + (below_ ? 0 : kTip));
  // QRect::right() is the last pixel inside, hence 3 and not 4: in an area 400 px wide from 0 the
  // largest x is 116, and the card ends 4 px before the edge.
  const int x = std::clamp(point_.x() - width / 2, area.left() + 4, std::max(area.left() + 4, area.right() - width - 3));
  int y = below_ ? point_.y() + kOffset : point_.y() - kOffset - height;
  // A point behind the bars gets its card just above them; elsewhere the card stays on its point.
  if (point_.y() > area.bottom()) y = std::min(y, std::max(area.top(), area.bottom() + 1 - height));
  setGeometry(x, y, width, height);
  closeButton_->move(width - kPadH - 24 + 6, (below_ ? kTip : 0) + 6);
  // The tip may have to move even when clamping leaves the geometry unchanged.
  update();
}

void MapPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The half pixel centres the 1 px border on whole pixels, and the tip's height is left out on
  // its side.
  const QRectF body =
      QRectF(rect()).adjusted(0.5, below_ ? kTip + 0.5 : 0.5, -0.5, below_ ? -0.5 : -kTip - 0.5);
  QPainterPath path;
  path.addRoundedRect(body, 12, 12);
  // The tip points at the map point, in the same colour.
  const qreal tipX = std::clamp<qreal>(point_.x() - x(), 16, width() - 16);
  QPainterPath tip;
  if (below_) {
    // The base reaches 1 px into the body, so the two shapes overlap and unite into one outline
    // with no border line between them.
    tip.moveTo(tipX - kTip, body.top() + 1);
    tip.lineTo(tipX, 0.5);
    tip.lineTo(tipX + kTip, body.top() + 1);
  } else {
    tip.moveTo(tipX - kTip, body.bottom() - 1);
    tip.lineTo(tipX, height() - 0.5);
    tip.lineTo(tipX + kTip, body.bottom() - 1);
  }
  tip.closeSubpath();
  path = path.united(tip);
  QColor fill = theme::kBackground;
  fill.setAlphaF(0.95);
  painter.fillPath(path, fill);
  painter.setPen(QPen(theme::kBorder, 1));
  painter.drawPath(path);
}

}  // namespace crestova::ui
