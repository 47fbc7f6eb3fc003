// The screen object: setters, the track-dependent controls, the toolbar's commands.

#include "ui/screen_widget.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <functional>

#include "i18n/formats.h"
#include "services/poi_kinds.h"
#include "ui/display_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/more_popup.h"
#include "ui/segmented_control.h"
#include "ui/settings_sheet.h"
#include "ui/slider_control.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/toggle_control.h"
#include "ui/toolbar_button.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::ScreenFixture;

// Runs the setters one after the other on a single screen and expects an empty callback log at the
// end. A setter that raised a callback would make a change coming from the program look like one
// made by the user.
TEST(ScreenSetters, NoSetterRaisesACallback) {
  ScreenFixture f;
  app::Screen& screen = *f.screen;
  // The lambdas only capture the screen by reference here; the loop below runs them in the listed
  // order. Order matters for the editor, which is switched on and then off again before the
  // controls are read.
  const std::vector<std::function<void()>> setters = {
      [&] { screen.setProgress(0.42); },
      [&] { screen.setPlaying(true); },
      [&] { screen.setTime(65, 3600); },
      [&] { screen.setFileLoaded(true); },
      [&] { screen.setFileName("walk.gpx"); },
      [&] { screen.setSpeed(2000); },
      [&] { screen.setDurationHint("Total duration: 2 min"); },
      [&] { screen.setPitch(60); },
      [&] { screen.setExaggeration(2.4); },
      [&] { screen.setFollow("side"); },
      [&] { screen.setStyle("dark"); },
      [&] { screen.setShowElevation(false); },
      [&] { screen.setShowGradient(false); },
      [&] { screen.setShowWaypoints(false); },
      [&] { screen.setShowKmMarkers(false); },
      [&] { screen.setShowSurface(true); },
      [&] { screen.setShowPhotos(false); },
      [&] { screen.setShowPoiKind("peak", true); },
      [&] { screen.setDeparture("2026-06-16T07:00"); },
      [&] { screen.setDropOverlayVisible(false); },
      [&] { screen.setStatus("Working"); },
      [&] { screen.showError("Broken"); },
      [&] { screen.setRecordingOverlayVisible(true); },
      [&] { screen.setRecordingProgress(0.5); },
      [&] { screen.setRecordingStopping(true); },
      [&] { screen.setEditorActive(true); },
      [&] { screen.setEditorActive(false); },
  };
  for (const auto& set : setters) set();
  // The message is evaluated only when the check fails, that is when the log has an entry, so
  // front() is not called on an empty list.
  EXPECT_TRUE(f.log.calls.empty()) << f.log.calls.front();

  // And the controls really moved.
  SettingsSheet* settings = f.screen->settingsSheet();
  DisplaySheet* display = f.screen->displaySheet();
  // Needed because setters that did nothing would leave the log empty too. The scrub slider counts
  // in thousandths, so 0.42 stands at 420.
  EXPECT_EQ(f.screen->toolbar()->scrub->value(), 420);
  EXPECT_EQ(settings->pitch->slider()->value(), 60);
  EXPECT_DOUBLE_EQ(settings->exaggeration->value(), 2.4);
  EXPECT_EQ(settings->follow->code(), QStringLiteral("side"));
  EXPECT_EQ(settings->style->code(), QStringLiteral("dark"));
  EXPECT_FALSE(display->elevation->isOn());
  EXPECT_TRUE(display->surface->isOn());
  EXPECT_TRUE(display->poiKind.at(QStringLiteral("peak"))->isOn());
  EXPECT_EQ(settings->durationHint->text(), QStringLiteral("Total duration: 2 min"));
}

// Covers rounding and both ends: 0.0004 gives 0.4 and drops to 0, 0.0005 gives 0.5 and goes up to
// 1, 0.4996 gives 499.6 and becomes 500. Fractions outside 0 to 1 stop at the ends, so 1.5 stands
// at 1000 and -0.2 at 0.
TEST(ScreenSetters, ScrubPositionIsFractionTimesThousandRounded) {
  ScreenFixture f;
  const std::vector<std::pair<double, int>> cases = {{0, 0},    {0.0004, 0}, {0.0005, 1}, {0.4996, 500},
                                                     {1, 1000}, {1.5, 1000}, {-0.2, 0}};
  for (const auto& [fraction, value] : cases) {
    f.screen->setProgress(fraction);
    EXPECT_EQ(f.screen->toolbar()->scrub->value(), value) << fraction;
  }
  // Checked once after the loop, so it covers all the fractions, including those outside the
  // range.
  EXPECT_TRUE(f.log.calls.empty());
}

// Icon, accessible name and tooltip have to change together, otherwise a screen reader would
// announce a different action from the one drawn.
TEST(ScreenSetters, PlayButtonShowsPauseWhilePlaying) {
  ScreenFixture f;
  QPushButton* play = f.screen->toolbar()->play;
  EXPECT_EQ(toolbarButtonIcon(play), QStringLiteral("play"));
  EXPECT_EQ(play->accessibleName(), translated("toolbar.play"));
  f.screen->setPlaying(true);
  EXPECT_EQ(toolbarButtonIcon(play), QStringLiteral("pause"));
  EXPECT_EQ(play->accessibleName(), translated("toolbar.pause"));
  EXPECT_EQ(play->toolTip(), translated("toolbar.pause"));
  f.screen->setPlaying(false);
  EXPECT_EQ(toolbarButtonIcon(play), QStringLiteral("play"));
}

TEST(ScreenSetters, TimeDisplayJoinsBothClocks) {
  ScreenFixture f;
  // Before any time is set the display holds its own translated default text, not two formatted
  // clocks.
  EXPECT_EQ(f.screen->toolbar()->time->text(), translated("time.default_display"));
  f.screen->setTime(65, 3900);
  // The expected text comes from the same formatter, so this checks the order of the two times and
  // the separator, not the clock format itself.
  EXPECT_EQ(f.screen->toolbar()->time->text(),
            qs(i18n::formatClock(65)) + QStringLiteral(" / ") + qs(i18n::formatClock(3900)));
}

// The slider's scale is logarithmic: the expected positions follow 250 * log10(kmh / 10), rounded.
// For 500 that is 250 * log10(50) = 424.7, so 425; for 25 it is 99.5 before rounding from 99.485,
// so 99. Speeds below 10 or above 100000 stop at 0 and 1000.
TEST(ScreenSetters, SpeedSetterPlacesSliderAndShowsTheGivenSpeed) {
  ScreenFixture f;
  SliderControl* speed = f.screen->settingsSheet()->speed;
  struct Case {
    double kmh;
    int position;
  };
  for (const Case& c :
       {Case{500, 425}, Case{2000, 575}, Case{25, 99}, Case{5, 0}, Case{200000, 1000}, Case{123, 272}}) {
    f.screen->setSpeed(c.kmh);
    EXPECT_EQ(speed->slider()->value(), c.position) << c.kmh;
    // The badge shows the number given, unrounded, also beyond the slider's ends.
    EXPECT_EQ(speed->badge()->text(), qs(i18n::formatSpeed(c.kmh))) << c.kmh;
  }
  EXPECT_TRUE(f.log.calls.empty());
}

TEST(ScreenSetters, SpeedBadgeUsesDigitGrouping) {
  // Fixes the regional format before the screen is built, so the expected comma does not depend on
  // the settings of the machine running the test.
  i18n::setSystemRegionalFormat("en_US.UTF-8");
  ScreenFixture f;
  f.screen->setSpeed(2000);
  // Compares only the start of the text, leaving out whatever follows the number.
  EXPECT_TRUE(f.screen->settingsSheet()->speed->badge()->text().startsWith(QStringLiteral("2,000")));
}

// The way back from position to speed is 10 * 10^(position / 250), and the expected values are
// rounded to two significant digits: 300 gives 158.5 and reports 160, 999 gives about 99083 and
// reports 99000, 0 gives 10.
TEST(ScreenCommands, MovingTheSpeedSliderReportsTheRoundedSpeed) {
  ScreenFixture f;
  SliderControl* speed = f.screen->settingsSheet()->speed;
  speed->slider()->setValue(300);
  speed->slider()->setValue(999);
  speed->slider()->setValue(0);
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"onSpeed(160)", "onSpeed(99000)", "onSpeed(10)"}));
  // The badge follows the slider too and shows the speed of the last move.
  EXPECT_EQ(speed->badge()->text(), qs(i18n::formatSpeed(10)));
}

TEST(ScreenCommands, ScrubSliderReportsValueOverThousand) {
  ScreenFixture f;
  f.screen->setFileLoaded(true);
  // Setting the value on the slider itself stands in for a user's move and must report 250 / 1000.
  // Going through setProgress would report nothing.
  f.screen->toolbar()->scrub->setValue(250);
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onScrub(0.25)"});
}

TEST(ScreenCommands, ToolbarButtonsRaiseTheirCommands) {
  ScreenFixture f;
  // Play, fit, reset and record are disabled without a track, so their clicks would raise no
  // command.
  f.screen->setFileLoaded(true);
  MainToolbar* bar = f.screen->toolbar();
  testing::click(bar->play);
  testing::click(bar->library);
  testing::click(bar->edit);
  testing::click(bar->fit);
  testing::click(bar->reset);
  testing::click(bar->record);
  // Comparing the whole log also catches a command raised twice, in the wrong order or by the
  // wrong button.
  EXPECT_EQ(f.log.calls, (std::vector<std::string>{"onPlayToggle()", "onOpenLibrary()", "onEditorEnter()",
                                                   "onFit()", "onReset()", "onRecordStart()"}));
}

TEST(ScreenState, WithoutATrackTheTrackControlsAreDisabled) {
  ScreenFixture f;
  MainToolbar* bar = f.screen->toolbar();
  EXPECT_FALSE(hasStyleClass(f.screen, QStringLiteral("has-file")));
  // The casts give the braced list a single element type; without them the mix of slider and
  // button pointers could not be deduced.
  for (QWidget* w : {static_cast<QWidget*>(bar->scrub), static_cast<QWidget*>(bar->play),
                     static_cast<QWidget*>(bar->reset), static_cast<QWidget*>(bar->fit),
                     static_cast<QWidget*>(bar->record), static_cast<QWidget*>(bar->display),
                     static_cast<QWidget*>(bar->info), static_cast<QWidget*>(bar->settings),
                     static_cast<QWidget*>(f.screen->morePopup()->reset)}) {
    EXPECT_FALSE(w->isEnabled()) << w->accessibleName().toStdString();
  }
  // These work without a track and must stay enabled, so that an empty screen can still be given
  // one.
  for (QWidget* w : {static_cast<QWidget*>(bar->upload), static_cast<QWidget*>(bar->library),
                     static_cast<QWidget*>(bar->edit), static_cast<QWidget*>(bar->more),
                     static_cast<QWidget*>(f.screen->morePopup()->library)}) {
    EXPECT_TRUE(w->isEnabled()) << w->accessibleName().toStdString();
  }
  // A disabled button cannot open its sheet.
  testing::click(bar->settings);
  EXPECT_FALSE(f.screen->settingsSheet()->isOpen());

  // The same screen now gets a track, which shows that the disabled state is lifted again and not
  // only set at construction.
  f.screen->setFileLoaded(true);
  EXPECT_TRUE(hasStyleClass(f.screen, QStringLiteral("has-file")));
  for (QWidget* w : {static_cast<QWidget*>(bar->scrub), static_cast<QWidget*>(bar->play),
                     static_cast<QWidget*>(bar->record), static_cast<QWidget*>(bar->settings)}) {
    EXPECT_TRUE(w->isEnabled());
  }
}

TEST(ScreenState, RecordButtonStaysDisabledWhenRecordingIsUnavailable) {
  ScreenFixture f;
  // Set before the file is loaded, because loading is what normally enables the record button and
  // must not override this.
  f.screen->setRecordingUnsupported("No video here");
  f.screen->setFileLoaded(true);
  EXPECT_FALSE(f.screen->toolbar()->record->isEnabled());
  EXPECT_EQ(f.screen->toolbar()->record->toolTip(), QStringLiteral("No video here"));
  EXPECT_TRUE(f.screen->toolbar()->play->isEnabled());
  // Unloading and loading again runs the enabling step a second time; the button has to stay
  // disabled through that as well.
  f.screen->setFileLoaded(false);
  f.screen->setFileLoaded(true);
  EXPECT_FALSE(f.screen->toolbar()->record->isEnabled());
}

TEST(ScreenState, InitialDisplayValuesSetTheToggles) {
  // The values mix on and off, so toggles that ignored them and shared one fixed state could not
  // pass.
  app::InitialDisplayValues initial;
  initial.showWaypoints = false;
  initial.showKmMarkers = true;
  initial.showSurface = true;
  initial.showPhotos = false;
  initial.visiblePoiKinds = {"spring", "hut"};
  ScreenFixture f(1280, 800, initial);
  DisplaySheet* d = f.screen->displaySheet();
  EXPECT_FALSE(d->waypoints->isOn());
  EXPECT_TRUE(d->kmMarkers->isOn());
  EXPECT_TRUE(d->surface->isOn());
  EXPECT_FALSE(d->photos->isOn());
  // Goes through the full table of kinds, so a kind that is wrongly on is found as well as one
  // that is wrongly off. A kind without a toggle fails at the at() lookup.
  for (const PoiKind& row : kPoiKinds) {
    const QString kind = qsView(row.id);
    const bool expected = kind == QStringLiteral("spring") || kind == QStringLiteral("hut");
    EXPECT_EQ(d->poiKind.at(kind)->isOn(), expected) << kind.toStdString();
  }
}

}  // namespace
}  // namespace crestova::ui
