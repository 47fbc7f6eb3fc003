/*
 * Redraws the offline box from scratch for each status: the old widgets are deleted, then the one
 * or two that suit the status kind are added.
 */
#include "ui/offline_status_view.h"

#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <cmath>

#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace crestova::ui {

// Rounds to the nearest whole number, so 2 of 3 gives 67 and 996 of 1000 already gives 100 before
// everything is fetched. The check on total also keeps the division from dividing by zero.
int offlinePercent(std::int64_t fetched, std::int64_t total) {
  if (total <= 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(fetched) / static_cast<double>(total) * 100.0));
}

void renderOfflineStatus(QWidget* box, const app::OfflineStatus& status) {
  // The caller must have given the box a layout; without one nothing is drawn.
  if (box == nullptr || box->layout() == nullptr) return;
  QLayout* layout = box->layout();
  // takeAt hands over the layout item, which does not own its widget, so both are deleted. It
  // returns null once the layout is empty, which ends the loop.
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  using Kind = app::OfflineStatus::Kind;
  const auto n = [](std::int64_t value) { return std::to_string(value); };
  switch (status.kind) {
    case Kind::Unsupported:
      layout->addWidget(makeHint(translated("offline.unsupported"), box));
      break;
    case Kind::Preparing: {
      layout->addWidget(makeText(
          translated("offline.preparing", {{"fetched", n(status.fetched)}, {"total", n(status.total)}}),
          QStringLiteral("offline-progress"), box));
      auto* bar = new QProgressBar(box);
      bar->setObjectName(QStringLiteral("offlineBar"));
      addStyleClasses(bar, QStringLiteral("offline-bar"));
      bar->setRange(0, 100);
      bar->setValue(offlinePercent(status.fetched, status.total));
      bar->setTextVisible(false);
      bar->setFixedHeight(6);
      layout->addWidget(bar);
      break;
    }
    case Kind::Done:
      layout->addWidget(makeHint(translated("offline.done", {{"n", n(status.total)}}), box));
      break;
    case Kind::Idle:
      // Also when nothing is cached yet: an empty box would say nothing of the cache at all.
      layout->addWidget(makeHint(translated("offline.cached_count", {{"n", n(status.cachedCount)}}), box));
      break;
  }
}

}  // namespace crestova::ui
