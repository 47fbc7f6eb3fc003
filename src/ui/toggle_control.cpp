/*
 * Builds a checkable row whose labels sit in a layout while the switch is painted by hand in a
 * strip the layout keeps free. The checked state lives in QAbstractButton and is the only record
 * of on or off. A user's click goes through clicked() to the callback, whereas setOn changes the
 * state silently, so a caller can mirror outside state without setting off a loop.
 */
#include "ui/toggle_control.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ui/style_class.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {
constexpr int kTrackWidth = 42;
constexpr int kTrackHeight = 24;
constexpr int kThumb = 20;
constexpr int kPictogram = 28;
}  // namespace

ToggleControl::ToggleControl(const QString& title, const QString& hint, bool initial, Callback onFlipped,
                             const QPixmap& pictogram, QWidget* parent)
    : QAbstractButton(parent), onFlipped_(std::move(onFlipped)) {
  addStyleClasses(this, QStringLiteral("toggle-row"));
  // Must come before setChecked, which has no effect on a button that is not checkable.
  setCheckable(true);
  setChecked(initial);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(title);
  setText(title);

  auto* row = new QHBoxLayout(this);
  // The right margin of 10 + 42 + 10 = 62 px keeps the texts clear of the switch, which the layout
  // knows nothing about. switchRect() relies on the same numbers.
  row->setContentsMargins(10, 8, 10 + kTrackWidth + 10, 8);
  row->setSpacing(12);
  if (!pictogram.isNull()) {
    pictogram_ = new QLabel(this);
    pictogram_->setFixedSize(kPictogram, kPictogram);
    pictogram_->setPixmap(pictogram);
    pictogram_->setScaledContents(true);
    pictogram_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(pictogram_, 0, Qt::AlignVCenter);
  }
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  title_ = new QLabel(title, this);
  title_->setTextFormat(Qt::PlainText);
  title_->setWordWrap(true);
  title_->setAttribute(Qt::WA_TransparentForMouseEvents);
  addStyleClasses(title_, QStringLiteral("toggle-title"));
  texts->addWidget(title_);
  if (!hint.isEmpty()) {
    hint_ = new QLabel(hint, this);
    hint_->setTextFormat(Qt::PlainText);
    hint_->setWordWrap(true);
    hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    addStyleClasses(hint_, QStringLiteral("toggle-hint"));
    texts->addWidget(hint_);
  }
  row->addLayout(texts, 1);

  // clicked() comes only from the user (mouse, Space); setChecked never emits it.
  connect(this, &QAbstractButton::clicked, this, [this](bool on) {
    if (onFlipped_) onFlipped_(on);
  });
  connect(this, &QAbstractButton::toggled, this, [this] { update(); });
}

void ToggleControl::setOn(bool on) {
  // Blocks every signal of this button, toggled included, so the repaint connected to it does not
  // run and update() is called by hand.
  const QSignalBlocker blocker(this);
  setChecked(on);
  update();
}

// At least 48 px high; the 0 leaves the layout's width as it is.
QSize ToggleControl::sizeHint() const { return layout()->sizeHint().expandedTo(QSize(0, 48)); }

QSize ToggleControl::minimumSizeHint() const { return layout()->minimumSize(); }

QRect ToggleControl::switchRect() const {
  // In a row of 300 by 48 the switch lies at x = 248, y = 12.
  return QRect(width() - 10 - kTrackWidth, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight);
}

void ToggleControl::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void ToggleControl::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void ToggleControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (hovered_ || hasFocus()) {
    QColor hover = theme::kRaised;
    // Focus outranks hover, so a row with both gets the stronger fill.
    hover.setAlphaF(hasFocus() ? 0.95 : 0.7);
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover);
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
  }
  const QRectF track = switchRect();
  const bool on = isChecked();
  QColor trackColor = on ? theme::kAccent : theme::kBorder;
  if (!isEnabled()) trackColor.setAlphaF(0.4);
  painter.setPen(on ? Qt::NoPen : QPen(QColor(0x33, 0x41, 0x55), 1));
  painter.setBrush(trackColor);
  painter.drawRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
  const qreal margin = (kTrackHeight - kThumb) / 2.0;
  // The margin is (24 - 20) / 2 = 2. For a track from 248 to 290 the thumb starts at 250 when off
  // and at 268 when on.
  const qreal x = on ? track.right() - margin - kThumb : track.left() + margin;
  painter.setPen(Qt::NoPen);
  painter.setBrush(on ? QColor(Qt::white) : theme::kText);
  painter.drawEllipse(QRectF(x, track.top() + margin, kThumb, kThumb));
}

}  // namespace crestova::ui
