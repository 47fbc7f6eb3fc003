// A feature the application does not offer shows no control, and a file of its kind is refused in words.

#include <gtest/gtest.h>

#include <QPushButton>

#include "ui/display_sheet.h"
#include "ui/drop_overlay.h"
#include "ui/main_toolbar.h"
#include "ui/more_popup.h"
#include "ui/settings_sheet.h"
#include "ui/sheet.h"
#include "ui/toasts.h"
#include "ui/toggle_control.h"
#include "ui/trip_info_sheet.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

using testing::EventLog;
using testing::ScreenFixture;

// Not hidden itself, nor inside a hidden part of its sheet, popup or card (which may be closed).
bool offered(QWidget* control) {
  // Walks from the control up through its parents. isVisible() would not do, as it is also false
  // for a control whose sheet is merely closed.
  for (QWidget* w = control; w; w = w->parentWidget()) {
    // Tested before isHidden(), so that the container's own state is ignored: a closed sheet still
    // offers the controls inside it.
    if (qobject_cast<Sheet*>(w) || qobject_cast<MorePopup*>(w) || qobject_cast<DropOverlay*>(w) ||
        qobject_cast<ScreenWidget*>(w)) {
      return true;
    }
    if (w->isHidden()) return false;
  }
  return true;
}

// Playback, files, settings, display switches and the window: what every build offers.
app::ScreenEvents coreOnly(EventLog& log) {
  // Copies five groups of events from the full set. The others keep their default state, and that
  // alone makes the screen treat their features as absent.
  app::ScreenEvents all = log.events();
  app::ScreenEvents e;
  e.playback = all.playback;
  e.track = all.track;
  e.settings = all.settings;
  e.display = all.display;
  e.window = all.window;
  return e;
}

TEST(AbsentFeatures, TheirControlsAreHiddenInBothLayouts) {
  // One width on each side of the 720 pixels where the toolbar changes its layout.
  for (const int width : {1280, 600}) {
    SCOPED_TRACE(width);
    ScreenFixture f(coreOnly, width, 800);
    f.screen->setFileLoaded(true);
    const MainToolbar* bar = f.screen->toolbar();
    // The element type is spelled out because the members are pointers to different widget
    // classes, from which no common type could be deduced. A new optional control belongs in this
    // list, a core one in the next.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             bar->library, bar->edit, bar->record, bar->info, f.screen->morePopup()->library,
             f.screen->dropOverlay()->browseLibrary, f.screen->dropOverlay()->planRoute,
             f.screen->settingsSheet()->exportGpx, f.screen->settingsSheet()->exportBundle,
             f.screen->settingsSheet()->importBundle, f.screen->settingsSheet()->prepareOffline,
             f.screen->settingsSheet()->exportVideo, f.screen->displaySheet()->kmMarkers,
             f.screen->displaySheet()->surface, f.screen->displaySheet()->photos,
             f.screen->tripInfoSheet()->weatherRefresh}) {
      EXPECT_FALSE(offered(hidden)) << hidden->objectName().toStdString()
                                    << hidden->metaObject()->className();
    }
    for (QWidget* shown : std::initializer_list<QWidget*>{
             bar->play, bar->upload, bar->fit, bar->settings, bar->display, f.screen->dropOverlay()->openFile,
             f.screen->displaySheet()->elevation, f.screen->displaySheet()->gradient,
             f.screen->displaySheet()->waypoints}) {
      EXPECT_TRUE(offered(shown)) << shown->metaObject()->className();
    }
    // These two checks make reset and more exclusive: at 1280 the toolbar shows reset, and at 600
    // it shows the more button instead.
    EXPECT_EQ(offered(bar->reset), width >= 720);
    EXPECT_EQ(offered(bar->more), width < 720);
  }
}

// The counterpart of the test above: with the fixture's own default events and not coreOnly,
// controls found hidden there must be offered. This guards against a control that is simply hidden
// for good.
TEST(AbsentFeatures, TheControlsComeBackWithTheirFeature) {
  ScreenFixture f;
  const MainToolbar* bar = f.screen->toolbar();
  for (QWidget* shown : std::initializer_list<QWidget*>{bar->library, bar->edit, bar->record, bar->info,
                                                        f.screen->settingsSheet()->exportGpx,
                                                        f.screen->displaySheet()->surface}) {
    EXPECT_TRUE(offered(shown)) << shown->metaObject()->className();
  }
}

TEST(AbsentFeatures, ABundleOrPhotosDroppedAreRefusedInWords) {
  ScreenFixture f(coreOnly);
  f.screen->dropFiles({QStringLiteral("/t/trip.csb")});
  // The refused file must not reach the application at all, so the log stays empty.
  EXPECT_TRUE(f.log.calls.empty());
  EXPECT_TRUE(f.screen->errorToast()->isShown());
  EXPECT_EQ(f.screen->errorToast()->text(),
            QStringLiteral("Crestova cannot open this kind of file: trip.csb"));

  // A mixed drop is split: the track is opened and the photo refused. The log must hold this
  // single call, which also shows that the earlier bundle left nothing behind.
  f.screen->dropFiles({QStringLiteral("/t/walk.gpx"), QStringLiteral("/t/summit.jpg")});
  EXPECT_EQ(f.log.calls, std::vector<std::string>{"onFile(walk.gpx)"});
  EXPECT_EQ(f.screen->errorToast()->text(),
            QStringLiteral("Crestova cannot open this kind of file: summit.jpg"));
}

TEST(AbsentFeatures, TheTrackPickerOffersNoBundlesWithoutThem) {
  ScreenFixture f(coreOnly);
  f.screen->openTrackPicker();
  // Joined into one string so that a single search covers every filter the dialog was given.
  const QString filters = f.dialogs->lastRequest().nameFilters.join(QLatin1Char(' '));
  EXPECT_TRUE(filters.contains(QLatin1String("*.gpx")));
  EXPECT_FALSE(filters.contains(QLatin1String("*.csb")));
  // A file dialog's filter does not bind what comes back, so the answer itself has to be checked.
  // The bundle is refused here just as when it is dropped.
  f.dialogs->answer({QStringLiteral("/t/old.csb")});
  EXPECT_TRUE(f.log.calls.empty());
  EXPECT_TRUE(f.screen->errorToast()->isShown());
}

}  // namespace
}  // namespace crestova::ui
