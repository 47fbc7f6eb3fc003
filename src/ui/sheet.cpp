/*
 * Shows a panel that slides up from below in the narrow layout and grows from its centre in the
 * wide one. Its open state is the "open" style class, not a field. open() sets the class and emits
 * aboutToOpen(), during which place() is expected to store the target; the move then runs towards
 * it. close() clears the class and runs the move back, and the finished handler hides the sheet.
 */
#include "ui/sheet.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "ui/backdrop.h"
#include "ui/motion.h"
#include "ui/style_class.h"
#include "ui/theme.h"
#include "ui/toolbar_button.h"

namespace crestova::ui {
namespace {
constexpr int kMoveMs = 320;
constexpr int kPadding = 18;
}  // namespace

Sheet::Sheet(const QString& title, const QString& closeLabel, Backdrop* backdrop, QWidget* parent)
    : Panel(parent), backdrop_(backdrop), move_(new QPropertyAnimation(this, "geometry", this)) {
  addStyleClasses(this, QStringLiteral("sheet"));
  QColor fill = theme::kPanel;
  fill.setAlphaF(0.96);
  setFill(fill);
  setAccessibleName(title);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 8, 0, 0);
  column->setSpacing(0);

  handle_ = new QWidget(this);
  handle_->setFixedSize(40, 4);
  addStyleClasses(handle_, QStringLiteral("sheet-handle"));
  column->addWidget(handle_, 0, Qt::AlignHCenter);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(kPadding + 2, 6, 10, 6);
  title_ = new QLabel(title, this);
  title_->setTextFormat(Qt::PlainText);
  addStyleClasses(title_, QStringLiteral("h2 sheet-title"));
  title_->setAccessibleName(title);
  closeButton_ = makeToolbarButton(QStringLiteral("close"), closeLabel, {}, this);
  addStyleClasses(closeButton_, QStringLiteral("sheet-close"));
  closeButton_->setFixedSize(36, 36);
  closeButton_->setIconSize(QSize(18, 18));
  header->addWidget(title_, 1);
  header->addWidget(closeButton_);
  column->addLayout(header);

  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  addStyleClasses(scroll_, QStringLiteral("sheet-scroll"));
  contentWidget_ = new QWidget;
  addStyleClasses(contentWidget_, QStringLiteral("sheet-content"));
  content_ = new QVBoxLayout(contentWidget_);
  content_->setContentsMargins(kPadding, 6, kPadding, kPadding + 4);
  content_->setSpacing(22);
  scroll_->setWidget(contentWidget_);
  // This comes after setWidget(), which turns the content's autoFillBackground on. Left on, it
  // would paint an opaque block over the translucent panel.
  scroll_->viewport()->setAutoFillBackground(false);
  contentWidget_->setAutoFillBackground(false);
  column->addWidget(scroll_, 1);

  move_->setDuration(kMoveMs);
  move_->setEasingCurve(QEasingCurve::OutCubic);
  // The same animation serves both directions, so its end hides the sheet only if the class is
  // gone by then.
  connect(move_, &QPropertyAnimation::finished, this, [this] {
    if (!isOpen()) hide();
  });
  connect(closeButton_, &QPushButton::clicked, this, &Sheet::close);
  if (backdrop_) connect(backdrop_, &Backdrop::pressed, this, &Sheet::close);

  setWide(true);
  hide();
}

void Sheet::wheelEvent(QWheelEvent* event) { event->accept(); }

bool Sheet::isOpen() const { return hasStyleClass(this, QStringLiteral("open")); }

void Sheet::setWide(bool wide) {
  const bool changed = wide != wide_;
  wide_ = wide;
  handle_->setVisible(!wide);
  setRadius(wide ? 18 : 22);
  setDockedBottom(!wide);
  if (changed) emit wideChanged(wide);
}

int Sheet::preferredHeight(int width) const {
  int contentHeight = contentWidget_->sizeHint().height();
  // Wrapped text gets taller as the width shrinks, so a plain size hint would not do here.
  if (content_->hasHeightForWidth()) contentHeight = content_->totalHeightForWidth(width);
  // The 48 matches the header row: margins of 6 + 6 around the 36 px button. Narrow gives 8 + 4 +
  // 48 = 60, wide 56.
  const int headerHeight = layout()->contentsMargins().top() + (wide_ ? 0 : handle_->height()) + 48;
  return headerHeight + contentHeight + 2;
}

QRect Sheet::startRect(const QRect& target) const {
  // One full height lower: a target with top 400 and height 300 starts at 700.
  if (!wide_) return target.translated(0, target.height());
  // Grows from 96 % to full size around its centre.
  const QSize small = target.size() * 0.96;
  QRect r(QPoint(0, 0), small);
  r.moveCenter(target.center());
  return r;
}

void Sheet::place(const QRect& target) {
  target_ = target;
  // A move still running would overwrite the new geometry on its next step.
  move_->stop();
  setGeometry(target);
}

void Sheet::open() {
  if (isOpen()) return;
  // Set before the signal, so that handlers see isOpen() as true and a nested open() returns at
  // once.
  setStyleClass(this, QStringLiteral("open"), true);
  // Undoes what close() set, for a sheet reopened while it is still moving out.
  setAttribute(Qt::WA_TransparentForMouseEvents, false);
  emit aboutToOpen();  // the screen places the sheet for the current layout
  if (backdrop_) backdrop_->setOpen(true);
  show();
  if (!animationsEnabled()) return;
  move_->stop();
  move_->setStartValue(startRect(target_));
  move_->setEndValue(target_);
  setGeometry(startRect(target_));
  move_->start();
}

void Sheet::close() {
  if (!isOpen()) return;
  setStyleClass(this, QStringLiteral("open"), false);
  if (backdrop_) backdrop_->setOpen(false);
  // Focus inside a hidden sheet would swallow keys; hand it back to the window.
  if (isAncestorOf(QWidget::focusWidget()) && parentWidget()) parentWidget()->setFocus();
  // With animations on, listeners hear this while the sheet is still visible.
  emit closed();
  if (!animationsEnabled()) {
    hide();
    return;
  }
  // Clicks during the closing move go to what lies beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  move_->stop();
  // Starting from the current geometry avoids a jump when the opening move is cut short.
  move_->setStartValue(geometry());
  move_->setEndValue(startRect(target_));
  move_->start();
}

}  // namespace crestova::ui
