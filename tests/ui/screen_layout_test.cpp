// The two layouts, the stacking order, the sheets and the more popup.

#include "layout/screen_layout.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "track/track_stats.h"
#include "ui/backdrop.h"
#include "ui/control_fade.h"
#include "ui/display_sheet.h"
#include "ui/drop_overlay.h"
#include "ui/flag_modal.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/map_context_menu.h"
#include "ui/more_popup.h"
#include "ui/recording_overlay.h"
#include "ui/settings_sheet.h"
#include "ui/style_class.h"
#include "ui/toasts.h"
#include "ui/trip_info_sheet.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::ScreenFixture;

// Position of w among its parent's children, bottom first.
int stackIndex(const QWidget* w) {
  // Qt paints siblings in the order of children(), and raise() moves a widget to the end. The list
  // can also hold objects that are not widgets, so only the order of two indexes means something,
  // and only for widgets with the same parent.
  return static_cast<int>(w->parentWidget()->children().indexOf(const_cast<QWidget*>(w)));
}

// 720 is the smallest width that gets the wide layout; the next test takes 719, the largest that
// does not. Here the toolbar holds the library and reset buttons itself, so the more button and
// the spacer are hidden.
TEST(ScreenLayout, SevenHundredTwentyPixelsIsWide) {
  ScreenFixture f(720, 700);
  EXPECT_TRUE(f.screen->isWideLayout());
  MainToolbar* bar = f.screen->toolbar();
  EXPECT_TRUE(bar->isWide());
  // Floating: 18 px above the bottom, width min(880, 720 - 36), centred.
  EXPECT_EQ(bar->geometry(),
            QRect(18, 700 - 18 - layout::kToolbarWideHeight, 684, layout::kToolbarWideHeight));
  EXPECT_FALSE(bar->library->isHidden());
  EXPECT_FALSE(bar->reset->isHidden());
  EXPECT_TRUE(bar->more->isHidden());
  EXPECT_TRUE(bar->spacer->isHidden());
}

TEST(ScreenLayout, SevenHundredNineteenPixelsIsNarrowWithOverflowInTheMorePopup) {
  ScreenFixture f(719, 700);
  f.screen->setFileLoaded(true);
  EXPECT_FALSE(f.screen->isWideLayout());
  MainToolbar* bar = f.screen->toolbar();
  EXPECT_FALSE(bar->isWide());
  // In the narrow layout the bar has no margins: it spans the full 719 pixels and sits on the
  // bottom edge.
  EXPECT_EQ(bar->geometry(), QRect(0, 700 - layout::kToolbarNarrowHeight, 719, layout::kToolbarNarrowHeight));
  EXPECT_TRUE(bar->library->isHidden());
  EXPECT_TRUE(bar->reset->isHidden());
  EXPECT_FALSE(bar->more->isHidden());
  // Two rows: the progress row above the buttons.
  EXPECT_LT(bar->play->geometry().bottom(), bar->upload->geometry().top());

  MorePopup* more = f.screen->morePopup();
  testing::click(bar->more);
  ASSERT_TRUE(more->isOpen());
  EXPECT_TRUE(more->isVisible());
  // Above the more button, right edges aligned.
  const QRect button(bar->more->mapTo(f.screen, QPoint(0, 0)), bar->more->size());
  EXPECT_LE(more->geometry().bottom(), button.top());
  EXPECT_EQ(more->geometry().right(), button.right());

  testing::click(more->library);
  EXPECT_FALSE(more->isOpen());
  // Choosing an item closes the popup, so it has to be opened again for the second one.
  testing::click(bar->more);
  testing::click(more->reset);
  EXPECT_FALSE(more->isOpen());
  // The whole log is compared, which also shows that opening the popup raises no event of its own.
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"onOpenLibrary()", "onReset()"}));
}

// The menu's items that are offered in this layout.
QStringList moreItems(ScreenWidget* screen) {
  QStringList items;
  MorePopup* popup = screen->morePopup();
  // The popup is closed when this is called, so isVisible() would be false for all three.
  // isHidden() tells whether the item itself is switched off. The order of this list is the order
  // the expected items must have.
  for (QPushButton* item : {popup->library, popup->reset, popup->exportVideo}) {
    if (!item->isHidden()) items << item->text();
  }
  return items;
}

// The handlers are empty because these tests never start an export. What counts is that the
// videoExport pointer is set, which makes the screen offer the item.
struct FilmExportStandIn : app::VideoExportEvents {
  void onExportVideo() override {}
  void onExportVideoStart(const app::VideoExportChoice&) override {}
  void onExportVideoCancel() override {}
};

TEST(ScreenLayout, TheMoreButtonShowsWhereItsMenuHoldsSomething) {
  // Static, so it outlives each fixture whose screen holds a pointer to it. The lambda below can
  // use it without a capture for the same reason.
  static FilmExportStandIn film;
  struct Case {
    const char* name;
    int width;
    bool videoExport;
    QStringList items;
  };
  const Case cases[] = {
      {"wide with the film export", 1280, true, {"Export video…"}},
      {"wide without it", 1280, false, {}},
      {"narrow with the film export", 600, true, {"Hike library", "Restart", "Export video…"}},
      {"narrow without it", 600, false, {"Hike library", "Restart"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool video = c.videoExport;
    // This form of the fixture builds the event table from the log, which lets each case decide
    // whether the film export is there before the screen is made.
    ScreenFixture f(
        [video](testing::EventLog& log) {
          app::ScreenEvents e = log.events();
          if (video) e.videoExport = &film;
          return e;
        },
        c.width, 800);
    f.screen->setFileLoaded(true);
    EXPECT_EQ(moreItems(f.screen), c.items);
    EXPECT_EQ(f.screen->toolbar()->more->isHidden(), c.items.isEmpty());
    // The other layout and back: the button follows its menu.
    f.screen->resize(c.width == 1280 ? 600 : 1280, 800);
    QApplication::processEvents();
    EXPECT_EQ(f.screen->toolbar()->more->isHidden(), moreItems(f.screen).isEmpty());
    f.screen->resize(c.width, 800);
    QApplication::processEvents();
    EXPECT_EQ(moreItems(f.screen), c.items);
    EXPECT_EQ(f.screen->toolbar()->more->isHidden(), c.items.isEmpty());
  }
}

TEST(ScreenLayout, MoreButtonTogglesAndAnOutsidePressCloses) {
  ScreenFixture f(400, 760);
  MorePopup* more = f.screen->morePopup();
  testing::click(f.screen->toolbar()->more);
  EXPECT_TRUE(more->isOpen());
  // A second press on the button must close the popup. If it were handled as an outside press and
  // then as a button press, the popup would close and open again.
  testing::click(f.screen->toolbar()->more);
  EXPECT_FALSE(more->isOpen());

  testing::click(f.screen->toolbar()->more);
  ASSERT_TRUE(more->isOpen());
  QApplication::processEvents();  // the outside-press watch arms after the opening press
  QTest::mouseClick(f.map, Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_FALSE(more->isOpen());
  // Pressing the map to dismiss the popup raises no event, so the host never hears of it.
  EXPECT_TRUE(f.log.calls.empty());
}

TEST(ScreenLayout, SheetsAreCentredDialogsWideAndBottomSheetsNarrow) {
  ScreenFixture wide(1280, 800);
  wide.screen->setFileLoaded(true);
  testing::click(wide.screen->toolbar()->settings);
  SettingsSheet* sheet = wide.screen->settingsSheet();
  ASSERT_TRUE(sheet->isOpen());
  EXPECT_EQ(sheet->width(), 520);
  // Both centres come from QRect, which rounds the same way on each side: a sheet of 520 at x 380
  // covers 380 to 899, and its centre is 639, as is that of 0 to 1279.
  EXPECT_EQ(sheet->geometry().center().x(), QRect(0, 0, 1280, 800).center().x());
  EXPECT_LE(sheet->height(), static_cast<int>(800 * 0.86));
  EXPECT_TRUE(sheet->backdrop()->isOpen());

  ScreenFixture narrow(600, 900);
  narrow.screen->setFileLoaded(true);
  testing::click(narrow.screen->toolbar()->display);
  DisplaySheet* display = narrow.screen->displaySheet();
  ASSERT_TRUE(display->isOpen());
  EXPECT_EQ(display->width(), 600);
  // QRect::bottom() is the last row inside the rectangle, so a sheet that touches the lower edge
  // of a 900 pixel window ends at 899.
  EXPECT_EQ(display->geometry().bottom(), 899);
  EXPECT_LE(display->height(), static_cast<int>(900 * 0.85));
}

TEST(ScreenLayout, LibrarySheetIsWiderAndTaller) {
  ScreenFixture f(1280, 800);
  f.screen->openLibrary();
  LibrarySheet* library = f.screen->librarySheet();
  ASSERT_TRUE(library->isOpen());
  EXPECT_LE(library->width(), 820);
  EXPECT_LE(library->height(), 720);
  EXPECT_EQ(library->cardColumns(), 2);
  // No events are processed between the resize and the checks, so the sheet has to take its new
  // width and column count during the resize itself.
  f.screen->resize(700, 800);
  EXPECT_EQ(library->cardColumns(), 1);
  EXPECT_EQ(library->width(), 700);
}

TEST(ScreenLayout, StackingFollowsTheLevels) {
  ScreenFixture f;
  ScreenWidget* s = f.screen;
  // Bottom to top: map, drop overlay, toolbar, recording overlay, backdrops, context menu, sheets,
  // status toast, modal backdrop, modal, error toast.
  const std::vector<QWidget*> order = {s->mapContainer(),
                                       s->dropOverlay(),
                                       s->toolbar(),
                                       s->recordingFrame(),
                                       s->settingsSheet()->backdrop(),
                                       s->librarySheet()->backdrop(),
                                       s->contextMenu(),
                                       s->settingsSheet(),
                                       s->librarySheet(),
                                       s->statusToast(),
                                       s->flagModal(),
                                       s->errorToast()};
  // Comparing neighbours is enough, since the order carries through the chain. Other children may
  // lie between two entries. A failure prints the index of the upper widget of the pair.
  for (size_t i = 1; i < order.size(); ++i) {
    EXPECT_LT(stackIndex(order[i - 1]), stackIndex(order[i])) << i;
  }
}

TEST(ScreenLayout, SheetsOpenIndependentlyAndEscapeClosesAll) {
  ScreenFixture f;
  f.screen->setFileLoaded(true);
  testing::click(f.screen->toolbar()->settings);
  testing::click(f.screen->toolbar()->info);
  EXPECT_TRUE(f.screen->settingsSheet()->isOpen());
  EXPECT_TRUE(f.screen->tripInfoSheet()->isOpen());
  // With the modal added, two sheets and a modal are open together, and one key press has to close
  // all three along with the backdrop.
  f.screen->openFlagModal(7.0, 46.0, std::nullopt);
  f.screen->activateWindow();
  // The key is sent once the window is active, since keyboard focus and shortcuts depend on that.
  // A window that never becomes active stops the test here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.screen));
  QTest::keyClick(f.screen, Qt::Key_Escape);
  EXPECT_FALSE(f.screen->settingsSheet()->isOpen());
  EXPECT_FALSE(f.screen->tripInfoSheet()->isOpen());
  EXPECT_FALSE(f.screen->flagModal()->isOpen());
  EXPECT_FALSE(f.screen->settingsSheet()->backdrop()->isOpen());
  // One key press raises one event, however many things it closed.
  EXPECT_EQ(f.log.count("onEscapeKey"), 1);
}

// Eight days of frost and every figure of a track: the trip info sheet still shows every tile and row
// whole inside its own width, in the widest and the narrowest window of each layout.
TEST(ScreenLayout, TheTripInfoSheetShowsItsFiguresAndEightDaysWithinItsWidth) {
  // The widths sit at both ends of each layout: 1280 and 720 are wide, 719 and 400 narrow. At 720
  // and 719 the windows are almost equal but the sheet is laid out by different rules.
  for (const auto& [width, height] :
       {std::pair{1280, 800}, std::pair{720, 700}, std::pair{719, 700}, std::pair{400, 760}}) {
    SCOPED_TRACE(width);
    ScreenFixture f(width, height);
    f.screen->setFileLoaded(true);
    TrackStats stats;
    stats.distanceMeters = 123456;
    // Long values make wide texts. This duration is 266400 seconds, or 3 days and 2 hours.
    stats.durationSeconds = 3 * 86400 + 7200;
    stats.gainMeters = 12345;
    stats.lossMeters = 12345;
    stats.minElevation = 1234;
    stats.maxElevation = 3456;
    stats.pointCount = 1234567;
    stats.hrAvg = 123;
    stats.hrMax = 189;
    std::vector<ForecastDay> days;
    // The day number runs from 16 to 23, so the eight days are all different and stay within one
    // month.
    for (int d = 0; d < 8; ++d) days.push_back({{2026, 12, 16 + d}, 71, -15.0, -28.0, 12.4, 30.0});
    f.screen->tripInfo()->renderStats(stats);
    f.screen->tripInfo()->renderMunterTime(stats);
    f.screen->tripInfo()->renderWeather(days);
    testing::click(f.screen->toolbar()->info);
    TripInfoSheet* sheet = f.screen->tripInfoSheet();
    ASSERT_TRUE(sheet->isOpen());
    // Lets the layout place the new tiles and rows before their positions are read.
    QApplication::processEvents();
    const auto insideTheSheet = [&](QWidget* w) {
      const QRect r(w->mapTo(sheet, QPoint(0, 0)), w->size());
      // right() is the last column inside the rectangle, so it must be less than the width: in a
      // sheet of 400 the last allowed column is 399. Only the sides are checked, not the height.
      return r.left() >= 0 && r.right() < sheet->width();
    };
    int tiles = 0;
    for (QWidget* tile : sheet->findChildren<QWidget*>(QStringLiteral("weatherDay"))) {
      ++tiles;
      EXPECT_TRUE(insideTheSheet(tile)) << "a day's tile is cut off";
    }
    // The count matters as much as the check in the loop: if the object name changed, the loop
    // would find nothing and pass without looking at a tile.
    EXPECT_EQ(tiles, 8);
    int rows = 0;
    for (QWidget* row : sheet->findChildren<QWidget*>(QStringLiteral("statRow"))) {
      ++rows;
      EXPECT_TRUE(insideTheSheet(row)) << "a figure is cut off";
    }
    EXPECT_EQ(rows, 9);
  }
}

TEST(ScreenLayout, BackdropAndCloseButtonCloseTheSheet) {
  ScreenFixture f;
  f.screen->setFileLoaded(true);
  SettingsSheet* sheet = f.screen->settingsSheet();
  testing::click(f.screen->toolbar()->settings);
  // The click goes to the backdrop near its corner, away from the sheet, which is centred in this
  // window.
  QTest::mouseClick(sheet->backdrop(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(sheet->isOpen());
  testing::click(f.screen->toolbar()->settings);
  testing::click(sheet->closeButton());
  EXPECT_FALSE(sheet->isOpen());
  // The sheet must be hidden as soon as it is closed, as no events are processed after the click.
  EXPECT_TRUE(sheet->isHidden());
}

TEST(ScreenLayout, ExportVideoRaisesRecordStartAndClosesTheSheet) {
  ScreenFixture f;
  f.screen->setFileLoaded(true);
  testing::click(f.screen->toolbar()->settings);
  testing::click(f.screen->settingsSheet()->exportVideo);
  // This button in the settings sheet raises onRecordStart(), not the onExportVideo() of the
  // separate film export events.
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onRecordStart()"});
  EXPECT_FALSE(f.screen->settingsSheet()->isOpen());
}

TEST(ScreenLayout, SettingsSheetActionsReachTheirCommands) {
  ScreenFixture f;
  f.screen->setFileLoaded(true);
  SettingsSheet* s = f.screen->settingsSheet();
  testing::click(f.screen->toolbar()->settings);
  testing::click(s->exportGpx);
  testing::click(s->exportBundle);
  testing::click(s->prepareOffline);
  testing::click(s->clearOffline);
  // The refresh button belongs to the trip info sheet, which this test never opens; its command is
  // wired all the same.
  testing::click(f.screen->tripInfoSheet()->weatherRefresh);
  // The order is that of the clicks, and the full comparison also catches a button that raises two
  // events. The bundle button is the one that raises onShare().
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"onExportGpx()", "onShare()", "onPrepareOffline()",
                                                   "onClearOffline()", "onWeatherRefresh()"}));
}

TEST(ScreenLayout, TheOfflineCancelShowsOnlyWhileAPreparationRuns) {
  ScreenFixture f;
  f.screen->setFileLoaded(true);
  SettingsSheet* s = f.screen->settingsSheet();
  testing::click(f.screen->toolbar()->settings);
  // isVisibleTo() also takes account of a hidden container between the button and the sheet, which
  // isHidden() on the button alone would miss.
  EXPECT_FALSE(s->cancelOffline->isVisibleTo(s));
  f.screen->renderOfflineStatus({app::OfflineStatus::Kind::Preparing, 3, 40});
  ASSERT_TRUE(s->cancelOffline->isVisibleTo(s));
  EXPECT_EQ(s->cancelOffline->text(), QStringLiteral("Cancel"));
  testing::click(s->cancelOffline);
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onCancelOffline()"});
  // The test reports the idle state itself, as the host would after a cancel. It is this status
  // that must take the button away.
  f.screen->renderOfflineStatus({app::OfflineStatus::Kind::Idle, 0, 0, 3});
  EXPECT_FALSE(s->cancelOffline->isVisibleTo(s));
}

TEST(ScreenLayout, ExportButtonsStackAtThreeHundredEightyPixels) {
  ScreenFixture f(380, 800);
  f.screen->setFileLoaded(true);
  testing::click(f.screen->toolbar()->settings);
  QApplication::processEvents();
  SettingsSheet* s = f.screen->settingsSheet();
  // 380 is the last width at which the buttons stand one below the other. One pixel more puts them
  // in a row, which shows as equal top edges.
  EXPECT_GT(s->exportBundle->geometry().top(), s->exportGpx->geometry().bottom());
  f.screen->resize(381, 800);
  QApplication::processEvents();
  EXPECT_EQ(s->exportBundle->geometry().top(), s->exportGpx->geometry().top());
}

TEST(ScreenLayout, ProfileBarNeedsATrackOrTheEditor) {
  ScreenFixture f;
  auto* bar = new QWidget;
  f.screen->setProfileBar(bar);
  EXPECT_TRUE(bar->isHidden());  // no track, even with the profile setting on
  f.screen->setFileLoaded(true);
  EXPECT_FALSE(bar->isHidden());
  // The bar is 880 wide and centred in 1280, so it starts at (1280 - 880) / 2 = 200. Its top is at
  // 606, which leaves 102 pixels below it for the toolbar.
  EXPECT_EQ(bar->geometry(), QRect(200, 800 - 102 - 92, 880, 92));
  setStyleClass(bar, QStringLiteral("hidden"), true);  // the profile setting off
  EXPECT_TRUE(bar->isHidden());
  f.screen->setEditorActive(true);  // the editor shows it anyway
  EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(f.screen->toolbar()->isHidden());
  // The hidden class set above is still there, so leaving the editor hides the bar again although
  // a track is loaded.
  f.screen->setEditorActive(false);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_FALSE(f.screen->toolbar()->isHidden());

  f.screen->resize(600, 800);
  // The bar is hidden at this point and must still be moved, so that it is in the right place when
  // it next appears. It keeps 8 pixels on each side: 600 - 16 = 584.
  EXPECT_EQ(bar->geometry(), QRect(8, 800 - 132 - 88, 584, 88));

  // Shown directly by its owner without a track: the screen hides it again.
  f.screen->setFileLoaded(false);
  setStyleClass(bar, QStringLiteral("hidden"), false);
  bar->show();
  // The screen may answer the show after it has happened, so events are processed before the bar
  // is expected to be hidden again.
  QApplication::processEvents();
  EXPECT_TRUE(bar->isHidden());
}

TEST(ScreenLayout, CinemaModeFadesTheToolbarUntilRevealed) {
  ScreenFixture f;
  MainToolbar* bar = f.screen->toolbar();
  // Faded and shown each cover two things, the opacity and whether the mouse passes through. A bar
  // that cannot be seen but still takes clicks would block the map below it.
  const auto faded = [bar] {
    return controlOpacity(bar) == 0 && bar->testAttribute(Qt::WA_TransparentForMouseEvents);
  };
  const auto shown = [bar] {
    return controlOpacity(bar) == 1 && !bar->testAttribute(Qt::WA_TransparentForMouseEvents) &&
           bar->isVisible();
  };
  f.screen->setCinemaMode(true);
  EXPECT_TRUE(hasStyleClass(f.screen, QStringLiteral("cinema-mode")));
  EXPECT_TRUE(bar->testAttribute(Qt::WA_TransparentForMouseEvents)) << "input passes at once";
  // The opacity changes over time, so the test polls for up to two seconds while events keep
  // running, and goes on as soon as the state is reached.
  EXPECT_TRUE(QTest::qWaitFor(faded, 2000));
  // Revealing brings the toolbar back while cinema mode stays on, and ending the reveal must fade
  // it again.
  f.screen->setCinemaReveal(true);
  EXPECT_TRUE(QTest::qWaitFor(shown, 2000));
  f.screen->setCinemaReveal(false);
  EXPECT_TRUE(QTest::qWaitFor(faded, 2000));
  f.screen->setCinemaMode(false);
  EXPECT_TRUE(QTest::qWaitFor(shown, 2000));
  EXPECT_FALSE(hasStyleClass(f.screen, QStringLiteral("cinema-mode")));
}

TEST(ScreenLayout, KeyFReachesTheCinemaHandlerExceptInTextFields) {
  ScreenFixture f;
  f.screen->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.screen));
  // Puts the focus on the screen itself, so that no text field takes the first key.
  f.screen->setFocus();
  QTest::keyClick(f.screen, Qt::Key_F);
  EXPECT_EQ(f.log.count("onCinemaKey"), 1);
  f.screen->openFlagModal(1, 2, std::nullopt);
  f.screen->flagModal()->titleField->setFocus();
  QTest::keyClick(f.screen->flagModal()->titleField, Qt::Key_F);
  // The count is still 1 from the first press, and the letter has landed in the title field.
  // Checking both shows that the key was typed there and not merely lost.
  EXPECT_EQ(f.log.count("onCinemaKey"), 1);
  EXPECT_EQ(f.screen->flagModal()->titleField->text(), QStringLiteral("f"));
}

}  // namespace
}  // namespace crestova::ui
