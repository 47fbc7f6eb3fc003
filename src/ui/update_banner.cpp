/*
 * Shows a strip that slides down from the top edge and asks for an update to be opened or
 * dismissed. Whether it is up is recorded in the "open" style class, which present() sets and
 * dismiss() removes, so styling and state cannot drift apart. The call-to-action button and the
 * text block both lead to openRequested, the text block by way of an event filter. The banner
 * stays up after openRequested; only dismiss() takes it down.
 */
#include "ui/update_banner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/icons.h"
#include "ui/motion.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace crestova::ui {

// The animation drives this widget's own position and is also its child, so the two are destroyed
// together.
UpdateBanner::UpdateBanner(QWidget* parent)
    : QWidget(parent), slide_(new QPropertyAnimation(this, "pos", this)) {
  addStyleClasses(this, QStringLiteral("update-banner"));
  setObjectName(QStringLiteral("updateBanner"));
  setAccessibleName(translated("update.available"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(16, 8, 10, 8);
  row->setSpacing(12);
  auto* icon = new QLabel(this);
  icon->setPixmap(toolbarPixmap(QStringLiteral("download"), theme::kAccent, 20));
  icon->setFixedSize(20, 20);
  row->addWidget(icon);

  // The text block acts as a button: click, Enter or Space.
  textBlock = new QWidget(this);
  textBlock->setFocusPolicy(Qt::StrongFocus);
  textBlock->setCursor(Qt::PointingHandCursor);
  textBlock->setAccessibleName(translated("update.available"));
  textBlock->installEventFilter(this);
  auto* texts = new QVBoxLayout(textBlock);
  texts->setContentsMargins(0, 0, 0, 0);
  texts->setSpacing(0);
  title = new QLabel(translated("update.available"), textBlock);
  title->setTextFormat(Qt::PlainText);
  addStyleClasses(title, QStringLiteral("update-title"));
  versions = new QLabel(textBlock);
  versions->setTextFormat(Qt::PlainText);
  addStyleClasses(versions, QStringLiteral("update-versions"));
  texts->addWidget(title);
  texts->addWidget(versions);
  row->addWidget(textBlock, 1);

  cta = new QPushButton(translated("update.cta"), this);
  addStyleClasses(cta, QStringLiteral("update-cta"));
  cta->setCursor(Qt::PointingHandCursor);
  row->addWidget(cta);
  close = new QPushButton(QStringLiteral("×"), this);
  addStyleClasses(close, QStringLiteral("update-dismiss"));
  close->setAccessibleName(translated("update.dismiss_aria"));
  close->setToolTip(translated("update.dismiss_aria"));
  close->setFixedSize(32, 32);
  close->setCursor(Qt::PointingHandCursor);
  row->addWidget(close);

  slide_->setDuration(500);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  connect(cta, &QPushButton::clicked, this, &UpdateBanner::openRequested);
  connect(close, &QPushButton::clicked, this, &UpdateBanner::dismiss);
  hide();
}

// Reads the class rather than isVisible(), which is also false while a parent window is hidden.
bool UpdateBanner::isShown() const { return hasStyleClass(this, QStringLiteral("open")); }

void UpdateBanner::present(const QString& current, const QString& latest) {
  versions->setText(
      translated("update.from_to", {{"current", current.toStdString()}, {"latest", latest.toStdString()}}));
  // Applied again here because setWindowWidth() may have run before the banner was first
  // presented.
  versions->setVisible(!narrow_);
  // Already up: the new versions are in place, and starting the slide again would make the banner
  // jump.
  if (isShown()) return;
  setStyleClass(this, QStringLiteral("open"), true);
  show();
  if (animationsEnabled()) {
    slide_->stop();
    // Starts one banner height above the parent's top edge: at a height of 48, y runs from -48 to
    // 0.
    slide_->setStartValue(QPoint(0, -height()));
    slide_->setEndValue(QPoint(0, 0));
    slide_->start();
  }
}

void UpdateBanner::dismiss() {
  // Makes a repeated call harmless, so dismissed is emitted once for each time the banner was up.
  if (!isShown()) return;
  setStyleClass(this, QStringLiteral("open"), false);
  slide_->stop();
  hide();
  emit dismissed();
}

void UpdateBanner::setWindowWidth(int width) {
  // 480 counts as narrow, 481 does not. The result is kept for the next present().
  narrow_ = width <= 480;
  versions->setVisible(!narrow_);
}

bool UpdateBanner::eventFilter(QObject* watched, QEvent* event) {
  if (watched == textBlock) {
    // The focus ring is drawn by the banner's paintEvent, outside the text block, so the banner
    // itself must repaint when focus moves. The event is not consumed.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) update();
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      emit openRequested();
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Return is the main key and Enter the one on the keypad. Other keys fall through to the
      // base class, so Tab still moves the focus.
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        emit openRequested();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpdateBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QColor fill = theme::kPanel;
  fill.setAlphaF(0.96);
  painter.fillRect(rect(), fill);
  painter.setPen(theme::kBorder);
  painter.drawLine(rect().bottomLeft(), rect().bottomRight());
  if (textBlock->hasFocus()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme::kAccent, 1));
    // geometry() is relative to the banner, so it can be painted with directly. The ring reaches 4
    // px beyond the text at the sides and 2 px above and below.
    painter.drawRoundedRect(QRectF(textBlock->geometry()).adjusted(-4, -2, 4, 2), 6, 6);
  }
}

}  // namespace crestova::ui
