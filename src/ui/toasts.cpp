/*
 * Draws three kinds of message over the window: an error that goes away by itself, a status line
 * with a spinning ring, and notices that stay until they are dismissed. The two toasts paint
 * themselves and size themselves from their text, and their "visible" style class tells whether
 * they are shown. The error toast and the notices remember the position last passed to place(), so
 * that they can fit themselves again when their content changes.
 */
#include "ui/toasts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/motion.h"
#include "ui/style_class.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {
constexpr int kPadX = 16;
constexpr int kErrorHeight = 40;
constexpr int kStatusHeight = 36;
constexpr int kSpinner = 14;

// Used for measuring as well as painting; with two different fonts the computed width would no
// longer fit the text.
QFont toastFont(const QWidget* widget, bool bold) {
  QFont font = widget->font();
  font.setPixelSize(14);
  font.setBold(bold);
  return font;
}
}  // namespace

ErrorToast::ErrorToast(TimerFactory timers, QWidget* parent)
    : QWidget(parent), timers_(std::move(timers)), slide_(new QPropertyAnimation(this, "pos", this)) {
  addStyleClasses(this, QStringLiteral("error-toast"));
  setObjectName(QStringLiteral("errorToast"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  slide_->setDuration(250);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  hide();
}

bool ErrorToast::isShown() const { return hasStyleClass(this, QStringLiteral("visible")); }

void ErrorToast::showText(const QString& text) {
  if (text.isEmpty()) {
    clear();
    return;
  }
  const bool wasShown = isShown();
  text_ = text;
  setAccessibleName(text);
  setStyleClass(this, QStringLiteral("visible"), true);
  // Fits the width to the new text at the last known position. It has to run before pos() is read
  // below as the end of the slide.
  place(topCentre_, windowWidth_);
  show();
  update();
  // A toast that is already up changes its text in place; only a hidden one slides in, from just
  // above its parent's top edge.
  if (!wasShown && animationsEnabled()) {
    const QPoint end = pos();
    slide_->stop();
    slide_->setStartValue(QPoint(end.x(), -height()));
    slide_->setEndValue(end);
    slide_->start();
  }
  // Each showing gets its own timer: a repeat of the same text does not extend the first one.
  auto timer = timers_();
  // The pointer stays valid when ownership moves to pending_ below, and it later identifies the
  // entry to erase.
  OneShotTimer* raw = timer.get();
  // The handler compares texts, so an older timer leaves a newer message alone: if B replaces A,
  // A's timer finds B and hides nothing.
  raw->start(kShowMs, [this, raw, shown = text] {
    if (isShown() && text_ == shown) {
      setStyleClass(this, QStringLiteral("visible"), false);
      hide();
    }
    // Drop the finished timer later: it is still running this handler.
    QTimer::singleShot(
        0, this, [this, raw] { std::erase_if(pending_, [raw](const auto& t) { return t.get() == raw; }); });
  });
  pending_.push_back(std::move(timer));
}

// Running timers are not cancelled. They find the toast hidden, or another text in it, and do
// nothing to it.
void ErrorToast::clear() {
  text_.clear();
  setStyleClass(this, QStringLiteral("visible"), false);
  slide_->stop();
  hide();
}

QSize ErrorToast::preferredSize(int windowWidth) const {
  const QFontMetrics metrics(toastFont(this, true));
  // At most nine tenths of the window: 400 gives 360. Longer text is cut when painted.
  const int maxWidth = std::max(0, windowWidth * 9 / 10);
  return {std::min(maxWidth, metrics.horizontalAdvance(text_) + 2 * kPadX + 2), kErrorHeight};
}

void ErrorToast::place(const QPoint& topCentre, int windowWidth) {
  topCentre_ = topCentre;
  windowWidth_ = windowWidth;
  const QSize size = preferredSize(windowWidth);
  // A slide still running would pull the toast back to its old position.
  slide_->stop();
  setGeometry(topCentre.x() - size.width() / 2, topCentre.y(), size.width(), size.height());
}

void ErrorToast::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 12, 12);
  painter.fillPath(path, theme::kDanger);
  painter.setPen(Qt::white);
  painter.setFont(toastFont(this, true));
  // A single line, cut with an ellipsis.
  const QRect textRect = rect().adjusted(kPadX, 0, -kPadX, 0);
  // Line breaks are replaced in a copy, because the timers compare against the unchanged text_.
  const QString line = painter.fontMetrics().elidedText(
      QString(text_).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight, textRect.width());
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, line);
}

StatusToast::StatusToast(QWidget* parent) : QWidget(parent), spin_(new QTimer(this)) {
  addStyleClasses(this, QStringLiteral("status-toast"));
  setObjectName(QStringLiteral("statusToast"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  spin_->setInterval(16);
  connect(spin_, &QTimer::timeout, this, [this] {
    // 8 degrees every 16 ms make a full turn in 45 ticks, about 0.7 s.
    angle_ = (angle_ + 8) % 360;
    update();
  });
  hide();
}

bool StatusToast::isShown() const { return hasStyleClass(this, QStringLiteral("visible")); }

void StatusToast::setText(const QString& text) {
  text_ = text;
  setAccessibleName(text);
  // An empty text is how the toast is hidden.
  setStyleClass(this, QStringLiteral("visible"), !text.isEmpty());
  setVisible(!text.isEmpty());
  update();
}

QSize StatusToast::preferredSize(int windowWidth) const {
  const QFontMetrics metrics(toastFont(this, false));
  const int maxWidth = std::max(0, windowWidth - 24);
  // Side padding 32, ring 14, gap 10 and 2 spare add 58 px to the text. paintEvent() uses the same
  // padding, ring and gap.
  return {std::min(maxWidth, metrics.horizontalAdvance(text_) + 2 * kPadX + kSpinner + 10 + 2),
          kStatusHeight};
}

void StatusToast::showEvent(QShowEvent*) {
  // The timer runs only while the toast is visible. Without animations the ring is drawn but
  // stands still.
  if (animationsEnabled()) spin_->start();
}

void StatusToast::hideEvent(QHideEvent*) { spin_->stop(); }

void StatusToast::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath pill;
  // The half-pixel inset keeps the 1 px outline inside the widget and sharp. A radius of half the
  // height makes the ends round.
  pill.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), height() / 2.0, height() / 2.0);
  QColor fill = theme::kBackground;
  fill.setAlphaF(0.92);
  painter.fillPath(pill, fill);
  painter.setPen(QPen(theme::kBorder, 1));
  painter.drawPath(pill);
  // The spinning ring: a faint full circle and a bright quarter arc.
  const QRectF ring(kPadX, (height() - kSpinner) / 2.0, kSpinner, kSpinner);
  QColor faint = theme::kAccent;
  faint.setAlphaF(0.25);
  painter.setPen(QPen(faint, 2));
  painter.drawEllipse(ring.adjusted(1, 1, -1, -1));
  painter.setPen(QPen(theme::kAccent, 2, Qt::SolidLine, Qt::RoundCap));
  // drawArc() counts in sixteenths of a degree, anticlockwise; the minus sign makes the ring turn
  // clockwise.
  painter.drawArc(ring.adjusted(1, 1, -1, -1), -angle_ * 16, 100 * 16);
  painter.setPen(theme::kText);
  painter.setFont(toastFont(this, false));
  const QRect textRect = rect().adjusted(kPadX + kSpinner + 10, 0, -kPadX, 0);
  painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(text_, Qt::ElideRight, textRect.width()));
}

LastingNotices::LastingNotices(QString closeLabel, QWidget* parent)
    : QWidget(parent), closeLabel_(std::move(closeLabel)), rows_(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("lastingNotices"));
  rows_->setContentsMargins(0, 0, 0, 0);
  rows_->setSpacing(6);
  hide();
}

void LastingNotices::add(const QString& text, const QString& actionLabel, std::function<void()> action) {
  auto* row = new QFrame(this);
  // The selectors below start from this name, which keeps the rules within the row.
  row->setObjectName(QStringLiteral("lastingNotice"));
  row->setStyleSheet(
      QStringLiteral("#lastingNotice { background: %1; border-radius: 12px; }"
                     "#lastingNotice QLabel { color: white; font-size: 14px; font-weight: bold; }"
                     "#lastingNotice QToolButton { color: white; border: none; font-size: 16px; }"
                     "#lastingNotice QPushButton { color: white; background: transparent;"
                     " border: 1px solid white; border-radius: 8px; padding: 4px 10px; }")
          .arg(theme::kDanger.name()));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(kPadX, 8, 8, 8);
  auto* label = new QLabel(text, row);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  line->addWidget(label, 1);
  // The row leaves the layout first, so place() no longer counts it. Deletion is deferred because
  // this runs inside a click signal from one of the row's own buttons.
  const auto remove = [this, row] {
    rows_->removeWidget(row);
    row->hide();
    row->deleteLater();
    place(topCentre_, windowWidth_);
  };
  if (action) {
    auto* act = new QPushButton(actionLabel, row);
    act->setObjectName(QStringLiteral("lastingNoticeAction"));
    act->setCursor(Qt::PointingHandCursor);
    line->addWidget(act, 0, Qt::AlignVCenter);
    connect(act, &QPushButton::clicked, this, [remove, action = std::move(action)] {
      // The notice goes first, so the action finds the list already updated and may add a new
      // notice.
      remove();
      action();
    });
  }
  auto* close = new QToolButton(row);
  close->setText(QStringLiteral("\u00D7"));
  close->setToolTip(closeLabel_);
  close->setAccessibleName(closeLabel_);
  close->setCursor(Qt::PointingHandCursor);
  line->addWidget(close, 0, Qt::AlignTop);
  connect(close, &QToolButton::clicked, this, remove);
  rows_->addWidget(row);
  place(topCentre_, windowWidth_);
  raise();
}

QStringList LastingNotices::texts() const {
  QStringList out;
  for (int i = 0; i < rows_->count(); ++i) {
    if (auto* row = rows_->itemAt(i)->widget()) out << row->findChild<QLabel*>()->text();
  }
  return out;
}

QWidget* LastingNotices::closeButton(int index) const {
  // Indexes follow the order of adding and shift down when an earlier notice is removed.
  if (index < 0 || index >= rows_->count()) return nullptr;
  return rows_->itemAt(index)->widget()->findChild<QToolButton*>();
}

QWidget* LastingNotices::actionButton(int index) const {
  if (index < 0 || index >= rows_->count()) return nullptr;
  // Gives null for a notice without an action; the close button is a QToolButton and does not
  // match.
  return rows_->itemAt(index)->widget()->findChild<QPushButton*>();
}

void LastingNotices::place(const QPoint& topCentre, int windowWidth) {
  topCentre_ = topCentre;
  windowWidth_ = windowWidth;
  // The last notice removed hides the whole widget, and the first one added shows it again.
  setVisible(rows_->count() > 0);
  if (rows_->count() == 0) return;
  // A window of 1000 gives 560, one of 500 gives 450. Labels wrap, so the height is worked out
  // from this width.
  const int width = std::min(560, windowWidth * 9 / 10);
  const int height = rows_->hasHeightForWidth() ? rows_->heightForWidth(width) : rows_->sizeHint().height();
  setGeometry(topCentre.x() - width / 2, topCentre.y(), width, height);
}

}  // namespace crestova::ui
