/*
 * Holds the actions that the toolbar's more button opens: library, reset and video export. toggle
 * switches between open, which places the panel above the button and arms the outside-press watch,
 * and close, which disarms and hides it. Each item closes the popup before it emits its signal, so
 * receivers find it already closed. The "open" style class is the state that isOpen reads.
 */
#include "ui/more_popup.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/icons.h"
#include "ui/outside_press_watch.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {

QPushButton* makeItem(const QString& icon, const QString& label, QWidget* parent) {
  auto* item = new QPushButton(label, parent);
  addStyleClasses(item, QStringLiteral("menu-item"));
  item->setIcon(toolbarIcon(icon, theme::kText, 20));
  item->setIconSize(QSize(20, 20));
  item->setAccessibleName(label);
  item->setCursor(Qt::PointingHandCursor);
  return item;
}

}  // namespace

MorePopup::MorePopup(QPushButton* moreButton, QWidget* parent) : Panel(parent), moreButton_(moreButton) {
  addStyleClasses(this, QStringLiteral("more-popup"));
  setObjectName(QStringLiteral("morePopup"));
  QColor fill = theme::kBackground;
  fill.setAlphaF(0.96);
  setFill(fill);
  setRadius(14);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(2);
  library = makeItem(QStringLiteral("library"), translated("toolbar.library"), this);
  reset = makeItem(QStringLiteral("reset"), translated("toolbar.reset"), this);
  exportVideo = makeItem(QStringLiteral("record"), translated("video.export_menu"), this);
  exportVideo->setObjectName(QStringLiteral("exportVideoItem"));
  column->addWidget(library);
  column->addWidget(reset);
  column->addWidget(exportVideo);
  // A press on the more button toggles through its own click; every other outside press closes.
  watch_ = new OutsidePressWatch(
      this, {moreButton_}, [this] { close(); }, this);
  connect(library, &QPushButton::clicked, this, [this] {
    close();
    emit libraryChosen();
  });
  connect(reset, &QPushButton::clicked, this, [this] {
    close();
    emit resetChosen();
  });
  connect(exportVideo, &QPushButton::clicked, this, [this] {
    close();
    emit exportVideoChosen();
  });
  hide();
}

// Library and reset appear here only in the narrow layout. The export item is left alone and stays
// in both.
void MorePopup::setWide(bool wide) {
  wide_ = wide;
  library->setVisible(!wide && libraryOffered_);
  reset->setVisible(!wide);
}

void MorePopup::setLibraryOffered(bool offered) {
  libraryOffered_ = offered;
  library->setVisible(!wide_ && offered);
}

bool MorePopup::isOpen() const { return hasStyleClass(this, QStringLiteral("open")); }

void MorePopup::toggle() {
  if (isOpen()) {
    close();
  } else {
    open();
  }
}

void MorePopup::open() {
  // The parent must exist and be an ancestor of the more button, as mapTo requires.
  QWidget* root = parentWidget();
  adjustSize();
  // Read at each opening, so items shown or hidden since the last one are counted. The popup is at
  // least 180 px wide.
  const QSize size = sizeHint().expandedTo(QSize(180, 0));
  // Above the more button, right edges aligned.
  const QPoint buttonTopRight = moreButton_->mapTo(root, QPoint(moreButton_->width(), 0));
  int x = buttonTopRight.x() - size.width();
  // A popup wider than its parent starts at 4; the inner max keeps the bounds in the order
  // std::clamp needs.
  x = std::clamp(x, 4, std::max(4, root->width() - size.width() - 4));
  // Leaves 8 px above the button, but never starts higher than 4 px from the top.
  const int y = std::max(4, buttonTopRight.y() - size.height() - 8);
  setGeometry(x, y, size.width(), size.height());
  setStyleClass(this, QStringLiteral("open"), true);
  show();
  // Puts the popup over sibling widgets that were created or raised after it.
  raise();
  watch_->arm();
}

void MorePopup::close() {
  watch_->disarm();
  setStyleClass(this, QStringLiteral("open"), false);
  hide();
}

}  // namespace crestova::ui
