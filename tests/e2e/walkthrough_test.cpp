// A new user's first session under Xvfb against the fixture server: the first start, a track
// opened through the upload button's file dialog, another dropped on the map, a file that fails,
// the sheets changing the settings and closing three ways, the two layouts either side of 720 px,
// and the elevation profile following playback with its grid and sun marks. The pictures are kept
// under /tmp for a look. Waits have limits of minutes; nothing is timed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/controller.h"
#include "e2e/app_environment.h"
#include "map/map_view.h"
#include "platform/fixture_server_support.h"
#include "ui/backdrop.h"
#include "ui/display_sheet.h"
#include "ui/drop_overlay.h"
#include "ui/elevation_profile.h"
#include "ui/main_toolbar.h"
#include "ui/more_popup.h"
#include "ui/screen_widget.h"
#include "ui/segmented_control.h"
#include "ui/settings_sheet.h"
#include "ui/sheet.h"
#include "ui/slider_control.h"
#include "ui/toasts.h"
#include "ui/toggle_control.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

constexpr int kSheetMs = 5000;  // a sheet's slide, with room for a slow machine

QString sample(const char* name) {
  return QString::fromStdString((std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / name).string());
}

class Walkthrough : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning()) << server_.error().toStdString();
    ASSERT_TRUE(home_.isValid());
    testing_support::useTemporaryHome(home_, server_.baseUrl());
    // Local time 3.5 hours ahead of UTC: the default departure, tomorrow at 07:00, then comes
    // before sunrise in the Alps all year, so a slow walk has a sunrise mark whatever the date.
    qputenv("TZ", "<+0330>-03:30");
    tzset();
  }

  void TearDown() override {
    app_.reset();
    testing_support::forgetServices();
    qunsetenv("TZ");
    tzset();
    WindowTest::TearDown();
  }

  [[nodiscard]] ::testing::AssertionResult launch() {
    app_ = std::make_unique<Application>(ApplicationOptions{});
    app_->start();
    MapView* map = app_->mapView();
    if (!map) return ::testing::AssertionFailure() << "no map view";
    testing_support::watchPageErrors(pageErrors_, *app_);
    QObject::connect(map, &MapView::idle, map, [this] { ++idles_; });
    QObject::connect(map, &MapView::styleLoaded, map, [this] { ++styleLoads_; });
    if (controller().preferences().locale != "en") {
      return ::testing::AssertionFailure() << "not in English: " << controller().preferences().locale;
    }
    app_->window()->resize(800, 560);
    // The user's window has the focus: keys such as Escape reach its shortcuts.
    app_->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(app_->window())) {
      return ::testing::AssertionFailure() << "the window never became active";
    }
    return ::testing::AssertionSuccess();
  }

  app::Controller& controller() { return *app_->controller(); }
  ui::ScreenWidget& screen() { return *app_->screen(); }
  ui::MainToolbar& toolbar() { return *screen().toolbar(); }

  // Waits until the page has run every command sent so far and has drawn once more. The answers
  // may come after a failed wait, so they write into state that outlives this call.
  [[nodiscard]] ::testing::AssertionResult settle() {
    struct Fence {
      bool answered = false;
      bool drawn = false;
      int idlesAtFence = 0;
    };
    auto fence = std::make_shared<Fence>();
    app_->mapView()->queryLayerIds([fence, this](const QStringList&) {
      fence->answered = true;
      fence->idlesAtFence = idles_;
    });
    if (auto answer = waitFor([&] { return fence->answered; }, "the page's answer"); !answer) return answer;
    app_->mapView()->whenIdle([fence] { fence->drawn = true; });
    return waitForMap([&] { return fence->drawn || idles_ > fence->idlesAtFence; }, "the map to become idle",
                      *app_->mapView());
  }

  // How far above the map's bottom edge the bottom-right control ends, and the zoom button's width.
  [[nodiscard]] ::testing::AssertionResult controlPlaces(std::pair<double, double>& places) {
    auto lift = std::make_shared<std::optional<double>>();
    auto button = std::make_shared<std::optional<double>>();
    auto answers = std::make_shared<int>(0);
    app_->mapView()->queryPageBox(".maplibregl-ctrl-bottom-right .maplibregl-ctrl",
                                  [lift, answers](std::optional<MapView::PageBox> box) {
                                    if (box) *lift = box->pageHeight - (box->y + box->height);
                                    ++*answers;
                                  });
    app_->mapView()->queryPageBox(".maplibregl-ctrl-zoom-in",
                                  [button, answers](std::optional<MapView::PageBox> box) {
                                    if (box) *button = box->width;
                                    ++*answers;
                                  });
    if (auto answered = waitFor([&] { return *answers == 2; }, "the controls' boxes"); !answered)
      return answered;
    if (!lift->has_value() || !button->has_value())
      return ::testing::AssertionFailure() << "no controls on the page";
    places = {**lift, **button};
    return ::testing::AssertionSuccess();
  }

  QImage picture(const QString& name) {
    QApplication::processEvents();
    const QImage image = app_->window()->grab().toImage();
    const QString path = testing_support::picturePath("crestova-e2e-walk-" + name + ".png");
    image.save(path);
    std::printf("picture: %s\n", qPrintable(path));
    return image;
  }

  // The upload button's dialog, answered as a user would: the file chosen, then Open.
  [[nodiscard]] ::testing::AssertionResult chooseInTheDialog(const QString& file) {
    QFileDialog* dialog = nullptr;
    auto shown = waitFor(
        [&] {
          dialog = app_->window()->findChild<QFileDialog*>();
          return dialog && dialog->isVisible();
        },
        "the file dialog");
    if (!shown) return shown;
    const QStringList filters = dialog->nameFilters();
    EXPECT_TRUE(filters.join(' ').contains("*.gpx")) << filters.join(" | ").toStdString();
    EXPECT_TRUE(filters.join(' ').contains("*.kml")) << filters.join(" | ").toStdString();
    dialog->selectFile(file);
    // The dialog's own Open button.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    return ::testing::AssertionSuccess();
  }

  // Files dropped on the map as a file manager drops them.
  void dropOnTheMap(const QStringList& files) {
    QWidget* target = app_->mapView();
    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& f : files) urls << QUrl::fromLocalFile(f);
    mime->setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted()) << "the map refused the drag";
    QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted()) << "the map refused the drop";
    delete mime;
  }

  bool trackControlsEnabled() {
    return toolbar().play->isEnabled() || toolbar().scrub->isEnabled() || toolbar().fit->isEnabled() ||
           toolbar().reset->isEnabled() || toolbar().display->isEnabled();
  }

  [[nodiscard]] ::testing::AssertionResult waitClosed(ui::Sheet* sheet, const char* how) {
    if (auto closed =
            waitFor([&] { return !sheet->isVisible(); }, std::string("the sheet closed by ") + how, kSheetMs);
        !closed) {
      return closed;
    }
    EXPECT_FALSE(sheet->isOpen()) << how;
    return ::testing::AssertionSuccess();
  }

  [[nodiscard]] ::testing::AssertionResult openSheet(QPushButton* button, ui::Sheet* sheet) {
    if (!button->isVisible() || !button->isEnabled()) {
      return ::testing::AssertionFailure() << button->objectName().toStdString() << " cannot be pressed";
    }
    QTest::mouseClick(button, Qt::LeftButton);
    if (!sheet->isOpen()) return ::testing::AssertionFailure() << "the sheet did not open";
    if (auto shown = waitFor([&] { return sheet->isVisible(); }, "the sheet to show", kSheetMs); !shown) {
      return shown;
    }
    QTest::qWait(600);  // let the slide finish for the picture
    return ::testing::AssertionSuccess();
  }

  FixtureServer server_;
  QTemporaryDir home_;
  std::unique_ptr<Application> app_;
  int idles_ = 0;
  int styleLoads_ = 0;
};

TEST_F(Walkthrough, ANewUsersFirstSession) {
  ASSERT_TRUE(launch());
  ASSERT_TRUE(waitFor([&] { return styleLoads_ > 0; }, "the first style load"));
  ASSERT_TRUE(settle());

  // First start: the drop card over the relief, every track control disabled.
  EXPECT_EQ(controller().track(), nullptr);
  EXPECT_TRUE(screen().dropOverlay()->isVisible());
  EXPECT_FALSE(trackControlsEnabled());
  EXPECT_TRUE(toolbar().upload->isEnabled());
  EXPECT_TRUE(screen().isWideLayout());
  picture("first-start");

  // The upload button's file dialog opens the day hike.
  QTest::mouseClick(toolbar().upload, Qt::LeftButton);
  ASSERT_TRUE(chooseInTheDialog(sample("day-hike.gpx")));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the chosen track"));
  EXPECT_EQ(controller().trackName(), "day-hike.gpx");
  EXPECT_FALSE(screen().dropOverlay()->isVisible());
  EXPECT_TRUE(toolbar().play->isEnabled());
  EXPECT_TRUE(toolbar().scrub->isEnabled());

  // A broken file dropped on the map: the error toast, and the open track as it stood.
  QTemporaryDir files;
  const QString broken = files.filePath("broken.gpx");
  {
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<gpx><trk><trkseg><trkpt lat=\"45.9\" lon=\"6.8\"></trkseg>");
  }
  dropOnTheMap({broken});
  ASSERT_TRUE(waitFor([&] { return screen().errorToast()->isShown(); }, "the error toast"));
  EXPECT_TRUE(screen().errorToast()->text().startsWith("Load failed: "))
      << screen().errorToast()->text().toStdString();
  EXPECT_EQ(controller().trackName(), "day-hike.gpx");
  EXPECT_FALSE(screen().dropOverlay()->isVisible());
  EXPECT_TRUE(trackControlsEnabled());
  QTest::qWait(600);  // the toast's slide
  picture("failed-load");

  // The three-day trek dropped on the map.
  dropOnTheMap({sample("three-day-trek.gpx")});
  ASSERT_TRUE(waitFor([&] { return controller().trackName() == "three-day-trek.gpx"; }, "the dropped track"));
  EXPECT_EQ(controller().trackName(), "three-day-trek.gpx");
  EXPECT_FALSE(screen().dropOverlay()->isVisible());
  EXPECT_TRUE(trackControlsEnabled());
  ASSERT_TRUE(settle());
  const MapCamera fitted = app_->mapView()->camera();
  std::printf("fitted: zoom %.2f pitch %.1f bearing %.1f\n", fitted.zoom, fitted.pitch, fitted.bearing);
  EXPECT_LT(fitted.zoom, 13.0) << "the camera did not fit the whole trek";

  // The elevation profile: grid, sun marks for the default departure, start and end labels.
  auto* profile = app_->window()->findChild<ui::ElevationProfile*>();
  ASSERT_NE(profile, nullptr);
  EXPECT_TRUE(profile->isVisible());
  std::printf("profile grid: %s | sun: %s\n", qPrintable(profile->gridLabels().join(", ")),
              qPrintable(profile->sunLabels().join(", ")));
  EXPECT_GE(profile->gridLabels().size(), 2);
  // At the default 500 km/h the trek is over in minutes: no sun mark on the way.
  EXPECT_TRUE(profile->sunLabels().isEmpty());
  EXPECT_FALSE(profile->startLabel().isEmpty());
  EXPECT_FALSE(profile->endLabel().isEmpty());
  picture("three-day-trek");

  // The cursor follows playback.
  QTest::mouseClick(toolbar().play, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return controller().player()->state().progress > 0.05; }, "playback past 5 %"));
  QTest::mouseClick(toolbar().play, Qt::LeftButton);
  ASSERT_FALSE(controller().player()->state().playing);
  const double stoppedAt = controller().player()->state().progress;
  ASSERT_TRUE(profile->cursor().has_value());
  EXPECT_NEAR(profile->cursor()->fraction, stoppedAt, 1e-9);
  EXPECT_FALSE(profile->currentLabel().isEmpty());
  ASSERT_TRUE(settle());
  picture("profile-playing");

  // The settings sheet changes speed, pitch, exaggeration, follow mode and style; the close button
  // closes it.
  ui::SettingsSheet* settings = screen().settingsSheet();
  ASSERT_TRUE(openSheet(toolbar().settings, settings));
  picture("settings-sheet");
  const Preferences before = controller().preferences();
  settings->speed->slider()->setFocus();
  QTest::keyClick(settings->speed->slider(), Qt::Key_Home);
  settings->pitch->slider()->setFocus();
  QTest::keyClick(settings->pitch->slider(), Qt::Key_End);
  settings->exaggeration->slider()->setFocus();
  QTest::keyClick(settings->exaggeration->slider(), Qt::Key_Home);
  QTest::mouseClick(settings->follow->button("topdown"), Qt::LeftButton);
  const int loads = styleLoads_;
  QTest::mouseClick(settings->style->button("dark"), Qt::LeftButton);
  const Preferences& after = controller().preferences();
  EXPECT_LT(after.speedKmh, before.speedKmh);
  EXPECT_GT(after.pitch, before.pitch);
  EXPECT_LT(after.exaggeration, before.exaggeration);
  EXPECT_EQ(after.follow, "topdown");
  EXPECT_EQ(after.style, "dark");
  EXPECT_EQ(settings->speed->badge()->text(), "10 km/h");
  // At a walker's 10 km/h the trek takes hours from 07:00: the sunrise is on the profile.
  EXPECT_DOUBLE_EQ(after.speedKmh, 10.0);
  // The marks are worked out off the event thread.
  EXPECT_TRUE(waitFor([&] { return !profile->sunLabels().isEmpty(); }, "the sunrise on the profile"));
  std::printf("sun at 10 km/h: %s\n", qPrintable(profile->sunLabels().join(", ")));
  QTest::mouseClick(settings->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitClosed(settings, "the close button"));
  ASSERT_TRUE(waitFor([&] { return styleLoads_ > loads; }, "the dark style"));
  ASSERT_TRUE(settle());
  picture("dark-style");

  // The display sheet's toggles; a press on the backdrop closes it.
  ui::DisplaySheet* display = screen().displaySheet();
  ASSERT_TRUE(openSheet(toolbar().display, display));
  picture("display-sheet");
  const bool gradient = controller().preferences().showGradient;
  QTest::mouseClick(display->gradient, Qt::LeftButton);
  EXPECT_EQ(controller().preferences().showGradient, !gradient);
  EXPECT_EQ(display->gradient->isOn(), !gradient);
  const bool waypoints = controller().preferences().showWaypoints;
  QTest::mouseClick(display->waypoints, Qt::LeftButton);
  EXPECT_EQ(controller().preferences().showWaypoints, !waypoints);
  // The kilometre pins and the road surfaces have their switches.
  EXPECT_TRUE(display->kmMarkers->isVisible());
  EXPECT_TRUE(display->surface->isVisible());
  ui::Backdrop* backdrop = display->backdrop();
  ASSERT_NE(backdrop, nullptr);
  ASSERT_TRUE(backdrop->isVisible());
  QTest::mouseClick(backdrop, Qt::LeftButton, {}, QPoint(12, backdrop->height() / 2));
  ASSERT_TRUE(waitClosed(display, "the backdrop"));

  // The display sheet closes with Escape too.
  ASSERT_TRUE(openSheet(toolbar().display, display));
  QTest::keyClick(app_->window(), Qt::Key_Escape);
  ASSERT_TRUE(waitClosed(display, "Escape"));

  // The settings last: they are stored.
  EXPECT_EQ(controller().preferences().style, "dark");

  // 720 px wide is the wide layout, 719 px the narrow one with the more popup.
  app_->window()->resize(720, 640);
  ASSERT_TRUE(waitFor([&] { return screen().width() == 720; }, "the window 720 px wide"));
  EXPECT_TRUE(screen().isWideLayout());
  EXPECT_TRUE(toolbar().isWide());
  EXPECT_TRUE(toolbar().settings->isVisible());
  EXPECT_TRUE(toolbar().more->isVisible());  // the video export lives in the more popup
  ASSERT_TRUE(settle());
  std::pair<double, double> places;
  ASSERT_TRUE(controlPlaces(places));
  EXPECT_EQ(places, std::make_pair(8.0, 40.0));
  QTest::qWait(1500);  // the view shows the new size a little after the page drew it
  picture("720");

  app_->window()->resize(719, 640);
  ASSERT_TRUE(waitFor([&] { return screen().width() == 719; }, "the window 719 px wide"));
  EXPECT_FALSE(screen().isWideLayout());
  EXPECT_FALSE(toolbar().isWide());
  EXPECT_TRUE(toolbar().more->isVisible());
  EXPECT_FALSE(toolbar().library->isVisible());
  EXPECT_FALSE(toolbar().reset->isVisible());
  QTest::mouseClick(toolbar().more, Qt::LeftButton);
  EXPECT_TRUE(screen().morePopup()->isOpen());
  EXPECT_TRUE(screen().morePopup()->library->isVisible());
  EXPECT_TRUE(screen().morePopup()->reset->isVisible());
  ASSERT_TRUE(settle());
  // The attribution stands above the docked toolbar; the zoom buttons grow for fingers.
  ASSERT_TRUE(controlPlaces(places));
  EXPECT_EQ(places, std::make_pair(116.0, 44.0));
  QTest::qWait(1500);
  picture("719-more");
  QTest::keyClick(app_->window(), Qt::Key_Escape);
  EXPECT_FALSE(screen().morePopup()->isOpen());

  // In the narrow layout the sheet docks to the bottom.
  ASSERT_TRUE(openSheet(toolbar().display, display));
  EXPECT_FALSE(display->isWide());
  EXPECT_NEAR(display->geometry().bottom(), screen().height() - 1, 1);
  picture("719-sheet");
  QTest::mouseClick(display->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitClosed(display, "the close button (narrow)"));
}

}  // namespace
}  // namespace crestova
