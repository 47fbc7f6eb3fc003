// The offline section's status box for each state of the tile cache.

#include "ui/offline_status_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "i18n/translate.h"

namespace crestova::ui {
namespace {

using Kind = app::OfflineStatus::Kind;

// Gathers the label texts only; a progress bar is no label and has to be looked up separately.
QStringList texts(QWidget& box) {
  QStringList out;
  for (const QLabel* label : box.findChildren<QLabel*>()) out << label->text();
  return out;
}

TEST(OfflineStatusView, EachStateDrawsItsLine) {
  i18n::setCurrentLanguage("en");
  // The same box is used for all states, so each comparison also shows that nothing of the
  // previous state is left.
  QWidget box;
  new QVBoxLayout(&box);
  renderOfflineStatus(&box, {Kind::Unsupported});
  EXPECT_EQ(texts(box), QStringList{"Offline cache is not available in this browser."});
  renderOfflineStatus(&box, {Kind::Preparing, 30, 120});
  EXPECT_EQ(texts(box), QStringList{"Preparing 30 / 120 tiles…"});
  auto* bar = box.findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  // 30 of 120 tiles is 25 percent.
  EXPECT_EQ(bar->value(), 25);
  EXPECT_EQ(bar->height(), 6);
  renderOfflineStatus(&box, {Kind::Done, 0, 120});
  EXPECT_EQ(texts(box), QStringList{"Offline cache ready (120 tiles)."});
  EXPECT_EQ(box.findChild<QProgressBar*>(), nullptr);  // the box is emptied first
  // The fourth value is the number of tiles already cached; when idle it is the one shown, and 0
  // leaves the box without a line.
  renderOfflineStatus(&box, {Kind::Idle, 0, 0, 75});
  EXPECT_EQ(texts(box), QStringList{"75 tiles cached"});
  renderOfflineStatus(&box, {Kind::Idle, 0, 0, 0});
  EXPECT_TRUE(texts(box).isEmpty());
}

TEST(OfflineStatusView, AnEmptyPlanShowsAnEmptyBar) {
  // With no tiles planned there is nothing to divide by, and the result is 0.
  EXPECT_EQ(offlinePercent(0, 0), 0);
  EXPECT_EQ(offlinePercent(1, 3), 33);
  // 66.7 is rounded to the nearest whole percent, not cut to 66.
  EXPECT_EQ(offlinePercent(2, 3), 67);
  EXPECT_EQ(offlinePercent(5, 5), 100);
}

}  // namespace
}  // namespace crestova::ui
