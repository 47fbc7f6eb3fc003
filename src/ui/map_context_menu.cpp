/*
 * Shows a two-item menu beside a pressed map point and reports the choice with that point's
 * coordinates. openAt stores the coordinates, places the panel inside its parent, shows it and
 * arms the outside-press watch; close undoes the last two. The style class "open" is the only
 * record of the open state, so both methods must keep it in step with visibility.
 */
#include "ui/map_context_menu.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/outside_press_watch.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace crestova::ui {

MapContextMenu::MapContextMenu(QWidget* parent) : Panel(parent) {
  addStyleClasses(this, QStringLiteral("map-context-menu"));
  setObjectName(QStringLiteral("mapContextMenu"));
  QColor fill = theme::kBackground;
  fill.setAlphaF(0.95);
  setFill(fill);
  setRadius(12);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(6, 6, 6, 6);
  column->setSpacing(2);
  addFlag = new QPushButton(translated("flags.add_point"), this);
  addPhoto = new QPushButton(translated("flags.add_photo_here"), this);
  for (QPushButton* item : {addFlag, addPhoto}) {
    addStyleClasses(item, QStringLiteral("menu-item"));
    item->setCursor(Qt::PointingHandCursor);
    column->addWidget(item);
  }
  watch_ = new OutsidePressWatch(
      this, {}, [this] { close(); }, this);
  // Choosing closes the menu first, then reports once.
  connect(addFlag, &QPushButton::clicked, this, [this] {
    // Closing leaves lng_ and lat_ untouched, so the signal below still carries the position given
    // to openAt.
    close();
    emit addFlagChosen(lng_, lat_);
  });
  connect(addPhoto, &QPushButton::clicked, this, [this] {
    close();
    emit addPhotoChosen(lng_, lat_);
  });
  hide();
}

bool MapContextMenu::isOpen() const { return hasStyleClass(this, QStringLiteral("open")); }

void MapContextMenu::openAt(const QPoint& point, double lng, double lat) {
  lng_ = lng;
  lat_ = lat;
  adjustSize();
  const QSize size = sizeHint();
  int x = point.x() + 8;
  int y = point.y() - size.height() / 2;
  // Kept inside the window near its edges.
  if (parentWidget()) {
    // In a 400 px wide parent a 180 px menu may start at 216 at most, so a press at x 300 gives
    // 216 instead of 308. The inner max keeps the upper bound from falling below 4, which
    // std::clamp requires when the parent is smaller than the menu.
    x = std::clamp(x, 4, std::max(4, parentWidget()->width() - size.width() - 4));
    y = std::clamp(y, 4, std::max(4, parentWidget()->height() - size.height() - 4));
  }
  setGeometry(x, y, size.width(), size.height());
  setStyleClass(this, QStringLiteral("open"), true);
  show();
  watch_->arm();
}

void MapContextMenu::close() {
  watch_->disarm();
  setStyleClass(this, QStringLiteral("open"), false);
  hide();
}

}  // namespace crestova::ui
