// The offline section's status box for each state of the tile cache.

#include "ui/offline_status_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "i18n/translate.h"
#include "ui/settings_sheet.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using Kind = app::OfflineStatus::Kind;

// Every label under the box is read, so comparing the whole list also proves that no line of an
// earlier state is left.
QStringList texts(QWidget& box) {
  QStringList out;
  for (const QLabel* label : box.findChildren<QLabel*>()) out << label->text();
  return out;
}

TEST(OfflineStatusView, EachStateDrawsItsLine) {
  i18n::setCurrentLanguage("en");
  QWidget box;
  // The box needs a layout before the first rendering; given the box as parent, the layout belongs
  // to it.
  new QVBoxLayout(&box);
  renderOfflineStatus(&box, {Kind::Unsupported});
  EXPECT_EQ(texts(box), QStringList{"Offline cache is not available in this browser."});
  // The figures after the kind are the tiles fetched and the tiles planned; the Idle cases below
  // use a fourth, the number already cached.
  renderOfflineStatus(&box, {Kind::Preparing, 30, 120});
  EXPECT_EQ(texts(box), QStringList{"Preparing 30 / 120 tiles…"});
  auto* bar = box.findChild<QProgressBar*>();
  ASSERT_NE(bar, nullptr);
  // 30 of 120 tiles is 25 percent.
  EXPECT_EQ(bar->value(), 25);
  EXPECT_EQ(bar->height(), 6);
  renderOfflineStatus(&box, {Kind::Done, 0, 120});
  EXPECT_EQ(texts(box), QStringList{"Offline cache ready (120 tiles)."});
  // No events run between the two renderings, so the old bar must be gone at once and not merely
  // be waiting for deletion.
  EXPECT_EQ(box.findChild<QProgressBar*>(), nullptr);  // the box is emptied first
  renderOfflineStatus(&box, {Kind::Idle, 0, 0, 75});
  EXPECT_EQ(texts(box), QStringList{"75 tiles cached"});
  renderOfflineStatus(&box, {Kind::Idle, 0, 0, 0});
  EXPECT_EQ(texts(box), QStringList{"0 tiles cached"});
}

TEST(OfflineStatusView, AnEmptyPlanShowsAnEmptyBar) {
  // A total of zero must give 0 and not divide by it. The other results are rounded to the nearest
  // whole: 33.3 gives 33 and 66.7 gives 67.
  EXPECT_EQ(offlinePercent(0, 0), 0);
  EXPECT_EQ(offlinePercent(1, 3), 33);
  EXPECT_EQ(offlinePercent(2, 3), 67);
  EXPECT_EQ(offlinePercent(5, 5), 100);
}

// Share of the bar's middle row that reads as filled on the dark sheet: lit pixels, 0 to 1.
double filledShare(QProgressBar* bar) {
  // Grabbing paints the widget with its style applied, so this measures what is drawn and not the
  // value the bar holds.
  const QImage image = bar->grab().toImage();
  int filled = 0;
  const int y = image.height() / 2;
  for (int x = 0; x < image.width(); ++x) {
    if (image.pixelColor(x, y).lightnessF() > 0.4) ++filled;
  }
  return static_cast<double>(filled) / image.width();
}

TEST(OfflineStatusView, TheBarInTheSheetIsFilledToItsShare) {
  testing::ScreenFixture f(480, 900);
  SettingsSheet* sheet = f.screen->settingsSheet();
  sheet->open();
  struct Case {
    std::int64_t fetched;
    std::int64_t total;
    double share;
  };
  // The case 0 of 0 matters because a QProgressBar whose range is 0 to 0 draws a busy indicator
  // instead of an empty bar.
  for (const Case& c : {Case{0, 120, 0.0}, Case{0, 0, 0.0}, Case{60, 120, 0.5}, Case{120, 120, 1.0}}) {
    SCOPED_TRACE(std::to_string(c.fetched) + " of " + std::to_string(c.total));
    f.screen->renderOfflineStatus({Kind::Preparing, c.fetched, c.total});
    // Several rounds let the new bar be laid out and styled before it is measured, since one round
    // of events can queue another.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    auto* bar = sheet->offlineStatus->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    // At more than 100 pixels wide, the tolerance of 0.05 below is worth at least five pixels,
    // enough for borders and rounded ends.
    ASSERT_GT(bar->width(), 100);
    EXPECT_NEAR(filledShare(bar), c.share, 0.05);
  }
}

}  // namespace
}  // namespace crestova::ui
