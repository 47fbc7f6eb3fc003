// The whole application under Xvfb against the fixture server: a track given at start is drawn
// over the relief with its slope colours and framed, playback moves the travelled line, the head
// and the chase camera, and the next start restores the track where it stood. The pictures are
// kept under /tmp for a look. Waits have limits of minutes; nothing is timed.
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QStandardPaths>
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/controller.h"
#include "e2e/app_environment.h"
#include "map/map_view.h"
#include "platform/fixture_server_support.h"
#include "scene/marker_layers.h"
#include "ui/elevation_profile.h"
#include "ui/library_card.h"
#include "ui/library_sheet.h"
#include "ui/settings_sheet.h"
#include "ui/update_banner.h"
#include "ui/main_toolbar.h"
#include "ui/map_popup.h"
#include "ui/screen_widget.h"
#include "ui/more_popup.h"
#include "ui/recording_overlay.h"
#include "ui/video_export_dialog.h"
#include "platform/video_probe_support.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

const char* const kTrackLayers[] = {"track-line-casing", "track-line", "track-progress"};

bool near(QRgb pixel, QColor colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
         std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Pixels that differ between two pictures of the same view, with those that are green to red in
// `on` (the flat to steep part of the slope ramp, hue 0 to 150 degrees) and violet in `off`.
struct ChangedHues {
  long changed = 0;
  long rampInOn = 0;
  long violetInOff = 0;
};

ChangedHues changedHues(const QImage& on, const QImage& off) {
  ChangedHues result;
  const QImage a = on.convertToFormat(QImage::Format_RGB32);
  const QImage b = off.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < std::min(a.height(), b.height()); ++y) {
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
      if (near(pa, QColor(pb), 24)) continue;
      ++result.changed;
      const QColor ca(pa), cb(pb);
      if (ca.hsvHue() >= 0 && ca.hsvHue() <= 150 && ca.hsvSaturation() > 60) ++result.rampInOn;
      if (cb.hsvHue() >= 240 && cb.hsvHue() <= 290 && cb.hsvSaturation() > 40) ++result.violetInOff;
    }
  }
  return result;
}

// The travelled line and the head ring: #22d3ee, blended a little by opacity and the terrain.
long cyanPixels(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  long count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (near(image.pixel(x, y), QColor(0x22, 0xd3, 0xee), 40)) ++count;
    }
  }
  return count;
}

class AppWindow : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning()) << server_.error().toStdString();
    ASSERT_TRUE(home_.isValid());
    testing_support::useTemporaryHome(home_, server_.baseUrl());
  }

  void TearDown() override {
    app_.reset();
    testing_support::forgetServices();
    WindowTest::TearDown();
  }

  [[nodiscard]] ::testing::AssertionResult launch(ApplicationOptions options) {
    app_.reset();
    idles_ = 0;
    idlesAtStyleLoad_ = -1;
    app_ = std::make_unique<Application>(std::move(options));
    app_->start();
    QWidget* window = app_->window();
    window->resize(800, 560);  // the wide layout, small enough for software rendering
    MapView* map = app_->mapView();
    if (!map) return ::testing::AssertionFailure() << "no map view";
    testing_support::watchPageErrors(pageErrors_, *app_);
    QObject::connect(map, &MapView::idle, map, [this] { ++idles_; });
    QObject::connect(map, &MapView::styleLoaded, map, [this] { idlesAtStyleLoad_ = idles_; });
    if (controller().preferences().locale != "en") {
      return ::testing::AssertionFailure() << "not in English: " << controller().preferences().locale;
    }
    return ::testing::AssertionSuccess();
  }

  app::Controller& controller() { return *app_->controller(); }

  // The first idle after the style load: the scene is drawn and its tiles are in. (A map that is
  // idle already raises no further idle, so this does not go through a fence.)
  [[nodiscard]] ::testing::AssertionResult waitForTheScene() {
    if (auto loaded = waitFor([&] { return idlesAtStyleLoad_ >= 0; }, "the style load"); !loaded)
      return loaded;
    if (!controller().styleLoaded())
      return ::testing::AssertionFailure() << "the controller missed the style load";
    return waitFor([&] { return idles_ > idlesAtStyleLoad_; }, "the first idle after the style load");
  }

  // Waits until the page has run every command sent so far and the map has rendered the result.
  // The answer may come after a failed wait, so it writes into state that outlives the call.
  [[nodiscard]] ::testing::AssertionResult settle() {
    struct Fence {
      bool answered = false;
      int idlesAtFence = 0;
    };
    auto fence = std::make_shared<Fence>();
    app_->mapView()->queryLayerIds([fence, this](const QStringList&) {
      fence->answered = true;
      fence->idlesAtFence = idles_;
    });
    if (auto answer = waitFor([&] { return fence->answered; }, "the page's answer"); !answer) return answer;
    return waitFor([&] { return idles_ > fence->idlesAtFence; }, "the map to become idle");
  }

  QImage picture(const QString& name) {
    const QImage image = app_->window()->grab().toImage();
    image.save("/tmp/" + name);
    return image;
  }

  // Errors of the commands the controller's adapters send.
  QStringList adapterErrors() const {
    QStringList found;
    for (const QString& e : pageErrors_.all()) {
      for (const char* op :
           {"addMarker", "moveMarker", "jump", "query", "addSource", "addLayer", "setPaint", "FAILED"}) {
        if (e.startsWith(op)) found << e;
      }
    }
    return found;
  }

  struct HeadPlacement {
    double lon = 0, lat = 0, x = 0, y = 0, width = 0, height = 0, bottomBand = 0, elementX = 0, elementY = 0;
  };

  // Where the page draws the head marker now: the map's projection of its coordinates and its element.
  [[nodiscard]] ::testing::AssertionResult headPlacement(HeadPlacement& placement) {
    auto answer = std::make_shared<std::optional<nlohmann::json>>();
    app_->mapView()->query("marker", [answer](const nlohmann::json& a) { *answer = a; },
                           {{"marker", "track-head"}});
    if (auto answered = waitFor([&] { return answer->has_value(); }, "the head's place"); !answered) return answered;
    const nlohmann::json& head = **answer;
    if (!head.is_object()) return ::testing::AssertionFailure() << "no head marker";
    placement = {head["lon"], head["lat"], head["x"], head["y"], head["width"], head["height"],
                 head["padding"]["bottom"], head["elementX"], head["elementY"]};
    return ::testing::AssertionSuccess();
  }

  // Inside the view and above the bottom padding band that the profile and the toolbar cover; the
  // element where the projection puts it: moved with the camera, not a frame behind.
  static void expectInTheFreeView(const HeadPlacement& head) {
    std::printf("head at %.0f,%.0f in %.0fx%.0f, bottom padding %.0f\n", head.x, head.y, head.width, head.height,
                head.bottomBand);
    EXPECT_GT(head.bottomBand, 0) << "the camera keeps no band free";
    EXPECT_GT(head.x, 0);
    EXPECT_LT(head.x, head.width);
    EXPECT_GT(head.y, 0);
    EXPECT_LT(head.y, head.height - head.bottomBand) << "the head is under the bottom bars";
    EXPECT_NEAR(head.elementX, head.x, 2);
    EXPECT_NEAR(head.elementY, head.y, 2);
  }

  // The head marker is drawn at the player's position, in the free part of the view.
  void expectHeadInTheFreeView(double progress) {
    HeadPlacement head;
    ASSERT_TRUE(headPlacement(head));
    const Position expected = controller().player()->pointAt(progress).pos;
    EXPECT_NEAR(head.lon, expected.lon, 1e-7);  // sent rounded to a centimetre
    EXPECT_NEAR(head.lat, expected.lat, 1e-7);
    expectInTheFreeView(head);
  }

  FixtureServer server_;
  QTemporaryDir home_;
  std::unique_ptr<Application> app_;
  int idles_ = 0;
  int idlesAtStyleLoad_ = -1;
};

TEST_F(AppWindow, ATrackGivenAtStartIsDrawnPlayedAndRestoredWhereItStood) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_NE(controller().track(), nullptr) << "the sample did not load";
  EXPECT_EQ(controller().trackName(), "day-hike.gpx");
  ASSERT_TRUE(waitForTheScene());

  // Drawn over the relief, slope-coloured, framed.
  const Bounds bounds = controller().stats()->bounds;
  ASSERT_TRUE(waitFor(
      [&] {
        const MapCamera c = app_->mapView()->camera();
        return c.lon > bounds.west && c.lon < bounds.east && c.lat > bounds.south && c.lat < bounds.north;
      },
      "the camera's flight to the track"));
  // That first idle came after the flight to the track: the map is settled, no further idle comes.
  auto layers = std::make_shared<std::optional<QStringList>>();
  app_->mapView()->queryLayerIds([layers](const QStringList& ids) { *layers = ids; });
  ASSERT_TRUE(waitFor([&] { return layers->has_value(); }, "the page's layers"));
  for (const char* id : kTrackLayers) EXPECT_TRUE((*layers)->contains(id)) << id;
  EXPECT_TRUE((*layers)->contains("terrain-hillshade"));
  const MapCamera fitted = app_->mapView()->camera();
  std::printf("fitted: zoom %.2f pitch %.1f bearing %.1f\n", fitted.zoom, fitted.pitch, fitted.bearing);
  EXPECT_LT(fitted.zoom, 14.5);  // the whole track, not the chase camera
  const QImage coloured = picture("crestova-e2e-track.png");

  // The waypoints and the kilometre pins stand on the map; a click on the 5 km pin opens its card.
  for (const char* id : {"wpt-layer", "km-circle"}) EXPECT_TRUE((*layers)->contains(id)) << id;
  const auto pins = scene::kmMarkerFeatures(controller().track()->coordinates)["features"];
  ASSERT_EQ(pins.size(), 2u);  // 13.8 km: 5 and 10
  auto pinPoint = std::make_shared<std::optional<nlohmann::json>>();
  app_->mapView()->query(
      "point", [pinPoint](const nlohmann::json& a) { *pinPoint = a; },
      {{"lon", pins[0]["geometry"]["coordinates"][0]}, {"lat", pins[0]["geometry"]["coordinates"][1]}});
  ASSERT_TRUE(waitFor([&] { return pinPoint->has_value(); }, "the pin's place in the view"));
  ASSERT_TRUE((*pinPoint)->is_object());
  const QPoint pin(static_cast<int>((**pinPoint)["x"].get<double>()),
                   static_cast<int>((**pinPoint)["y"].get<double>()));
  QWidget* input = app_->mapView()->webView()->focusProxy();
  ASSERT_NE(input, nullptr);
  QTest::mouseClick(input, Qt::LeftButton, {}, pin);
  ui::MapPopup* popup = app_->screen()->mapPopup();
  ASSERT_TRUE(waitFor([&] { return popup->isOpen(); }, "the kilometre card"));
  QStringList texts;
  for (QLabel* label : popup->cardWidget()->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains("5 km")) << texts.join(" | ").toStdString();
  EXPECT_TRUE(texts.filter("remaining").size() == 1) << texts.join(" | ").toStdString();
  picture("crestova-e2e-km-card.png");
  popup->close();

  controller().events().display->onShowGradient(false);
  ASSERT_TRUE(settle());
  const QImage plain = picture("crestova-e2e-track-plain.png");
  const ChangedHues hues = changedHues(coloured, plain);
  std::printf("changed %ld, ramp hues %ld, violet %ld\n", hues.changed, hues.rampInOn, hues.violetInOff);
  EXPECT_GT(hues.changed, 300) << "switching the slope colours off changed nothing";
  // The steep end of the ramp is purple too; the green to red part must show clearly.
  EXPECT_GT(hues.rampInOn, hues.changed / 5) << "the route line is not in the slope colours";
  EXPECT_GT(hues.violetInOff, hues.changed / 2) << "without slope colours the route line is not violet";
  controller().events().display->onShowGradient(true);
  ASSERT_TRUE(settle());
  const long cyanAtStart = cyanPixels(picture("crestova-e2e-start.png"));
  // At the fitted overview the head stands on the start, on the terrain that loaded meanwhile.
  expectHeadInTheFreeView(0);

  // Playback, started with the play button, runs for a while.
  QPushButton* play = app_->screen()->toolbar()->play;
  ASSERT_TRUE(play->isEnabled());
  play->click();
  ASSERT_TRUE(waitFor([&] { return controller().player()->state().progress > 0.2; }, "playback past 20 %"));
  play->click();
  ASSERT_FALSE(controller().player()->state().playing);
  ASSERT_TRUE(settle());
  const double stoppedAt = controller().player()->state().progress;
  const MapCamera chase = app_->mapView()->camera();
  EXPECT_GE(chase.zoom, 14.5 - 1e-6) << "not the chase camera's zoom";
  EXPECT_LT(chase.pitch, 60);
  const long cyanPlayed = cyanPixels(picture("crestova-e2e-playing.png"));
  std::printf("cyan pixels: at start %ld, after playing %ld\n", cyanAtStart, cyanPlayed);
  EXPECT_GT(cyanPlayed, 200) << "no travelled line in the chase view";
  EXPECT_GT(cyanPlayed, cyanAtStart);
  expectHeadInTheFreeView(stoppedAt);

  // Closing saves; the next start (same data folder, no file) restores the track there.
  app_->window()->close();
  ASSERT_TRUE(launch(ApplicationOptions{}));
  ASSERT_NE(controller().track(), nullptr) << "nothing restored";
  EXPECT_EQ(controller().trackName(), "day-hike.gpx");
  EXPECT_DOUBLE_EQ(controller().player()->state().progress, stoppedAt);
  EXPECT_TRUE(controller().userMoved());
  ASSERT_TRUE(waitForTheScene());
  // The idle after the style load put the player back, smoothed; that move renders once more.
  ASSERT_TRUE(settle());
  EXPECT_GE(app_->mapView()->camera().zoom, 14.5 - 1e-6) << "the camera did not return to the player";
  EXPECT_GT(cyanPixels(picture("crestova-e2e-restored.png")), 200);

  // Another language rebuilds the window's content; the track comes back from the store.
  bool restarted = false;
  QObject::connect(app_.get(), &Application::restarted, [&] { restarted = true; });
  QPushButton* oldPlay = app_->screen()->toolbar()->play;
  controller().events().settings->onLocale("fr");
  ASSERT_TRUE(waitFor([&] { return restarted; }, "the restart in French"));
  ASSERT_NE(app_->screen()->toolbar()->play, oldPlay);
  EXPECT_EQ(controller().preferences().locale, "fr");
  EXPECT_EQ(controller().trackName(), "day-hike.gpx");
  EXPECT_DOUBLE_EQ(controller().player()->state().progress, stoppedAt);
  QObject::connect(app_->mapView(), &MapView::idle, app_->mapView(), [this] { ++idles_; });
  QObject::connect(app_->mapView(), &MapView::styleLoaded, app_->mapView(),
                   [this] { idlesAtStyleLoad_ = idles_; });
  idlesAtStyleLoad_ = -1;
  ASSERT_TRUE(waitForTheScene());
  // The rebuilt map places the head before its terrain has loaded; once drawn, it stands on it.
  ASSERT_TRUE(settle());
  expectHeadInTheFreeView(stoppedAt);
  picture("crestova-e2e-french.png");

  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// Changed pixels between two pictures of the same view.
long changedPixels(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  long changed = 0;
  for (int row = 0; row < std::min(x.height(), y.height()); ++row)
    for (int column = 0; column < std::min(x.width(), y.width()); ++column)
      if (!near(x.pixel(column, row), QColor(y.pixel(column, row)), 24)) ++changed;
  return changed;
}

int overpassHits(const FixtureServer& server) {
  int total = 0;
  for (const char* path : {"/overpass1/api/interpreter", "/overpass2/api/interpreter",
                           "/overpass3/osm/tools/overpass/api/interpreter"}) {
    const int hits = server.hits(path);
    if (hits < 0) return -1;
    total += hits;
  }
  return total;
}

// Huts, springs and summits around the day hike stand on the map and, huts and summits, on the profile,
// whose marker opens the point's card with its OpenStreetMap link; the surfaces are drawn under the
// track. The next start shows the same points from the disk cache, asking the server nothing.
TEST_F(AppWindow, OutsideDataStandsOnTheMapAndTheProfileAndComesFromTheCacheNextTime) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_NE(controller().track(), nullptr) << "the sample did not load";
  ASSERT_TRUE(waitForTheScene());
  const QImage bare = picture("crestova-e2e-outside-bare.png");
  const int hitsBefore = overpassHits(server_);
  ASSERT_GE(hitsBefore, 0);

  auto* profile = app_->screen()->findChild<ui::ElevationProfile*>();
  ASSERT_NE(profile, nullptr);
  for (const char* kind : {"hut", "spring", "peak"}) controller().events().outsideData->onShowPoiKind(kind, true);
  ASSERT_TRUE(waitFor([&] { return !profile->shownMarkers().empty(); }, "huts and summits on the profile"));
  ASSERT_TRUE(settle());
  auto layers = std::make_shared<std::optional<QStringList>>();
  app_->mapView()->queryLayerIds([layers](const QStringList& ids) { *layers = ids; });
  ASSERT_TRUE(waitFor([&] { return layers->has_value(); }, "the page's layers"));
  EXPECT_TRUE((*layers)->contains("poi-layer"));
  const QImage withPois = picture("crestova-e2e-outside-pois.png");
  const long poiPixels = changedPixels(bare, withPois);
  std::printf("pixels changed by the points of interest: %ld\n", poiPixels);
  EXPECT_GT(poiPixels, 200) << "no icons or labels drawn";
  QStringList kinds;
  for (const auto& placed : profile->shownMarkers()) kinds << QString::fromStdString(placed.marker.kind);
  std::printf("profile markers: %s\n", qPrintable(kinds.join(", ")));
  EXPECT_TRUE(kinds.contains("hut")) << kinds.join(", ").toStdString();
  EXPECT_FALSE(kinds.contains("spring")) << "springs stay off the profile";

  // A marker of the profile opens its point's card.
  const int hut = static_cast<int>(kinds.indexOf("hut"));
  ASSERT_GE(hut, 0);
  profile->openPopupFor(hut);
  ASSERT_TRUE(waitFor([&] { return profile->popup() != nullptr; }, "the hut's card"));
  QStringList texts;
  for (QLabel* label : profile->popup()->cardWidget()->findChildren<QLabel*>()) texts << label->text();
  for (QAbstractButton* button : profile->popup()->cardWidget()->findChildren<QAbstractButton*>()) texts << button->text();
  EXPECT_TRUE(texts.filter("Open in OpenStreetMap").size() == 1) << texts.join(" | ").toStdString();
  picture("crestova-e2e-outside-hut-card.png");
  profile->closePopup();

  // Surfaces: their own colours, right under the track's casing.
  controller().events().outsideData->onShowSurface(true);
  layers->reset();
  auto asking = std::make_shared<bool>(false);
  ASSERT_TRUE(waitFor(
      [&] {
        if (layers->has_value() && (*layers)->contains("surface-layer")) return true;
        if (!*asking) {
          *asking = true;
          layers->reset();
          app_->mapView()->queryLayerIds([layers, asking](const QStringList& ids) {
            *layers = ids;
            *asking = false;
          });
        }
        return false;
      },
      "the surface layer"));
  const qsizetype surfaceAt = (*layers)->indexOf("surface-layer");
  EXPECT_EQ(surfaceAt + 1, (*layers)->indexOf("track-line-casing")) << (*layers)->join(", ").toStdString();
  ASSERT_TRUE(settle());
  const long surfacePixels = changedPixels(withPois, picture("crestova-e2e-outside-surfaces.png"));
  std::printf("pixels changed by the surfaces: %ld\n", surfacePixels);
  EXPECT_GT(surfacePixels, 300) << "no surface lines drawn";
  const int hitsAfter = overpassHits(server_);
  EXPECT_GT(hitsAfter, hitsBefore) << "the points did not come from the server";

  // The next start: the same points, from the disk cache.
  const std::size_t markers = profile->shownMarkers().size();
  app_->window()->close();
  ASSERT_TRUE(launch(ApplicationOptions{}));
  ASSERT_NE(controller().track(), nullptr) << "nothing restored";
  ASSERT_TRUE(waitForTheScene());
  auto* restored = app_->screen()->findChild<ui::ElevationProfile*>();
  ASSERT_NE(restored, nullptr);
  ASSERT_TRUE(waitFor([&] { return restored->shownMarkers().size() == markers; },
                      "the same markers on the profile"));
  ASSERT_TRUE(settle());
  picture("crestova-e2e-outside-restarted.png");
  EXPECT_EQ(overpassHits(server_), hitsAfter) << "the restart asked the server again";
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// Brightness spread over the map below the controls: a shaded relief measures well above a flat map.
double brightnessSpread(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  double sum = 0, sumSquares = 0;
  long count = 0;
  for (int y = 80; y < image.height() - 40; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const double l = 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
      sum += l;
      sumSquares += l * l;
      ++count;
    }
  }
  const double mean = sum / std::max(1L, count);
  return std::sqrt(std::max(0.0, sumSquares / std::max(1L, count) - mean * mean));
}

QStringList offlineTexts(ui::ScreenWidget* screen) {
  QStringList texts;
  for (const QLabel* label : screen->offlineStatusBox()->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// The update banner for the served version; the library sheet narrowed by search and country, a
// picked hike loaded; offline maps prepared for the day hike and then shown, with the fixture server
// stopped, from the cache after a restart.
TEST_F(AppWindow, LibraryUpdateBannerAndOfflineMapsWithoutTheServer) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitForTheScene());
  ui::ScreenWidget* screen = app_->screen();
  ASSERT_TRUE(waitFor([&] { return screen->updateBanner()->isShown(); }, "the update banner"));
  EXPECT_TRUE(screen->updateBanner()->versions->text().contains("0.2.0"))
      << screen->updateBanner()->versions->text().toStdString();
  picture("crestova-e2e-update-banner.png");

  // Offline maps of the day hike: confirmed, downloaded, counted.
  screen->settingsSheet()->prepareOffline->click();
  QMessageBox* question = nullptr;
  ASSERT_TRUE(waitFor(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) question = box;
        return question != nullptr;
      },
      "the download's question"));
  EXPECT_TRUE(question->text().contains("tiles will be downloaded")) << question->text().toStdString();
  question->button(QMessageBox::Ok)->click();
  ASSERT_TRUE(waitFor([&] { return !controller().offline()->preparing(); }, "the download's end"));
  const QStringList counted = offlineTexts(screen);
  std::printf("offline status: %s\n", qPrintable(counted.join(" | ")));
  ASSERT_TRUE(counted.filter("tiles cached").size() == 1) << counted.join(" | ").toStdString();

  // The library: search and country narrow the cards; a picked hike loads and the sheet closes.
  ui::LibrarySheet* library = screen->librarySheet();
  controller().events().library->onOpenLibrary();
  const auto shownCards = [library] {
    QList<ui::LibraryCard*> shown;
    for (ui::LibraryCard* card : library->cardList->findChildren<ui::LibraryCard*>())
      if (card->isVisibleTo(library)) shown << card;
    return shown;
  };
  ASSERT_TRUE(waitFor([&] { return shownCards().size() > 10; }, "the library's cards"));
  const qsizetype all = shownCards().size();
  ASSERT_GT(library->country->count(), 2);
  library->country->setCurrentIndex(1);
  const qsizetype inCountry = shownCards().size();
  EXPECT_LT(inCountry, all);
  EXPECT_GT(inCountry, 0);
  const QString name = shownCards().front()->titleLabel()->text();
  QTest::keyClicks(library->search, name.left(6));
  EXPECT_LE(shownCards().size(), inCountry);
  ASSERT_FALSE(shownCards().isEmpty());
  picture("crestova-e2e-library.png");
  const std::string picked = shownCards().front()->titleLabel()->text().toStdString();
  shownCards().front()->click();
  ASSERT_TRUE(waitFor([&] { return controller().trackName() == picked; }, "the picked hike"));
  EXPECT_TRUE(waitFor([&] { return !library->isOpen(); }, "the sheet to close"));
  ASSERT_TRUE(settle());
  picture("crestova-e2e-library-hike.png");

  // The day hike again, then a restart with the server stopped: base map and relief from the cache.
  app_->window()->close();
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitForTheScene());
  app_->window()->close();
  server_.stop();
  ASSERT_TRUE(launch(ApplicationOptions{}));
  EXPECT_EQ(controller().trackName(), "day-hike.gpx");
  ASSERT_TRUE(waitForTheScene());
  ASSERT_TRUE(settle());
  const double spread = brightnessSpread(picture("crestova-e2e-offline.png"));
  std::printf("relief spread without the server: %.1f\n", spread);
  EXPECT_GT(spread, 15.0) << "no shaded relief from the cache";
}

// Chase and top-down view, with the profile shown and hidden, in the wide and the narrow layout: while
// the trek plays, the head is in the free part of the view in every sampled frame after the first second.
TEST_F(AppWindow, WhileTheTrekPlaysTheHeadStaysAboveTheBarsInChaseAndTopDownView) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "three-day-trek.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_NE(controller().track(), nullptr) << "the sample did not load";
  ASSERT_TRUE(waitForTheScene());

  const struct {
    const char* name;
    int width, height;
  } sizes[] = {{"wide", 800, 560}, {"narrow", 460, 640}};
  const char* const modes[] = {"chase", "topdown"};
  constexpr int kSamples = 2;
  // One stretch of the trek, played on from combination to combination: its tiles stay loaded.
  controller().events().playback->onScrub(0.3);
  for (const auto& size : sizes) {
    app_->window()->resize(size.width, size.height);
    for (bool profile : {true, false}) {
      controller().events().display->onShowElevation(profile);
      for (const char* mode : modes) {
        SCOPED_TRACE(std::string(size.name) + (profile ? ", profile shown, " : ", profile hidden, ") + mode);
        controller().events().settings->onFollow(mode);
        controller().events().playback->onPlayToggle();
        ASSERT_TRUE(controller().player()->state().playing);
        QElapsedTimer playing;
        playing.start();
        ASSERT_TRUE(waitFor([&] { return playing.elapsed() >= 1000; }, "the first second of playback"));
        for (int sample = 0; sample < kSamples; ++sample) {
          HeadPlacement head;
          ASSERT_TRUE(headPlacement(head));
          ASSERT_TRUE(controller().player()->state().playing) << "the trek ended while sampling";
          EXPECT_EQ(head.width, size.width);
          expectInTheFreeView(head);
        }
        picture(QString("crestova-e2e-playing-%1-%2-%3.png").arg(size.name, profile ? "profile" : "bare", mode));
        controller().events().playback->onPlayToggle();
        ASSERT_FALSE(controller().player()->state().playing);
      }
    }
  }
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// The travelled line and the head ring (#22d3ee) in a decoded RGB frame, by hue: the encoder's
// chroma subsampling shifts thin lines' colours but keeps their hue.
long cyanInRgb(const std::vector<std::uint8_t>& rgb) {
  long count = 0;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    const QColor colour(rgb[i], rgb[i + 1], rgb[i + 2]);
    if (colour.hsvHue() >= 175 && colour.hsvHue() <= 200 && colour.hsvSaturation() > 100 && colour.value() > 120)
      ++count;
  }
  return count;
}

QImage rgbPicture(const testing_support::VideoProbe& probe, const std::vector<std::uint8_t>& rgb) {
  return QImage(rgb.data(), probe.width, probe.height, probe.width * 3, QImage::Format_RGB888).copy();
}

TEST_F(AppWindow, AFrameExactExportHasEveryFrameAtTheChosenSizeAndACancelLeavesNothing) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_NE(controller().track(), nullptr) << "the sample did not load";
  ASSERT_TRUE(waitForTheScene());
  // A very short animation: 0.4 s at 30 fps is 12 frames.
  controller().player()->setDuration(0.4);
  controller().player()->setProgress(0.3, false);
  ASSERT_TRUE(settle());

  // The menu's item opens the dialog; the first size and 30 fps are chosen, WebM by default.
  ui::ScreenWidget* screen = app_->screen();
  screen->toolbar()->more->click();
  ASSERT_TRUE(screen->morePopup()->exportVideo->isVisible());
  screen->morePopup()->exportVideo->click();
  ui::VideoExportDialog* dialog = screen->videoExportDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->size->currentData().toSize(), QSize(1280, 720));
  ASSERT_EQ(dialog->frameRate->currentData().toInt(), 30);
  ASSERT_EQ(dialog->format->currentData().toString(), "webm");
  QElapsedTimer clock;
  clock.start();
  dialog->exportButton->click();

  const QDir movies(QStandardPaths::writableLocation(QStandardPaths::MoviesLocation));
  const auto videos = [&] { return movies.entryList({"parcours-*"}, QDir::Files); };
  ASSERT_TRUE(waitFor([&] { return screen->videoExportProgress() != nullptr; }, "the progress dialog"));
  ASSERT_TRUE(waitFor([&] { return videos().size() == 1 && !videos()[0].endsWith(".part"); }, "the video file"));
  std::printf("12 frames at 1280x720 in %.1f s\n", clock.elapsed() / 1000.0);
  EXPECT_EQ(screen->videoExportProgress(), nullptr);
  EXPECT_TRUE(videos()[0].endsWith(".webm")) << videos()[0].toStdString();
  // The window's map is back to its own size, the player where it stood.
  EXPECT_DOUBLE_EQ(controller().player()->state().progress, 0.3);

  std::string error;
  const auto probe = testing_support::probeVideo(movies.filePath(videos()[0]).toStdString(), error);
  ASSERT_TRUE(probe) << error;
  EXPECT_EQ(probe->codec, "vp9");
  EXPECT_EQ(probe->width, 1280);
  EXPECT_EQ(probe->height, 720);
  EXPECT_EQ(probe->decodedFrames, 12);
  EXPECT_NEAR(probe->durationSeconds, 0.4, 0.05);
  // The first frame is the start, nothing travelled yet; the last the whole line travelled.
  rgbPicture(*probe, probe->firstRgb).save("/tmp/crestova-e2e-export-first.png");
  rgbPicture(*probe, probe->lastRgb).save("/tmp/crestova-e2e-export-last.png");
  const long cyanFirst = cyanInRgb(probe->firstRgb), cyanLast = cyanInRgb(probe->lastRgb);
  std::printf("cyan in the first frame %ld, in the last %ld\n", cyanFirst, cyanLast);
  // The head's ring is cyan too: a few hundred pixels at this size.
  EXPECT_LT(cyanFirst, 1000) << "the first frame shows a travelled line";
  EXPECT_GT(cyanLast, cyanFirst + 2000) << "the last frame does not show the travelled line";

  // A cancelled export leaves no file, not even a partial one.
  controller().events().videoExport->onExportVideoStart({1280, 720, 30, "webm"});
  ASSERT_TRUE(waitFor([&] { return screen->videoExportProgress() && screen->videoExportProgress()->bar->value() >= 2; },
                      "two frames of the second export"));
  screen->videoExportProgress()->cancelButton->click();
  EXPECT_EQ(screen->videoExportProgress(), nullptr);
  EXPECT_EQ(movies.entryList(QDir::Files).size(), 1) << movies.entryList(QDir::Files).join(" ").toStdString();
  ASSERT_TRUE(settle());

  // A live recording from the end of the track starts at its beginning and stops by itself at the
  // end; the page's encoder gives a WebM file, and stop pressed twice gives no second one.
  QPushButton* record = screen->toolbar()->record;
  ASSERT_TRUE(record->isEnabled()) << record->toolTip().toStdString();
  controller().player()->setProgress(1, false);
  record->click();
  ASSERT_TRUE(waitFor([&] { return videos().size() == 2; }, "the recorded video"));
  EXPECT_TRUE(screen->recordingBox()->isVisible()) << "the overlay waits for the user's stop";
  screen->recordingBox()->stop->click();
  screen->recordingBox()->stop->click();
  EXPECT_FALSE(screen->recordingBox()->isVisible());
  QTest::qWait(1000);
  const QStringList all = videos();
  ASSERT_EQ(all.size(), 2) << all.join(" ").toStdString();
  for (const QString& name : all) {
    const auto live = testing_support::probeVideo(movies.filePath(name).toStdString(), error);
    ASSERT_TRUE(live) << error;
    EXPECT_NE(live->container.find("webm"), std::string::npos);
    EXPECT_TRUE(live->codec == "vp9" || live->codec == "vp8") << live->codec;
    std::printf("%s: %s %dx%d, %d frames, %.2f s\n", qPrintable(name), live->codec.c_str(), live->width,
                live->height, live->decodedFrames, live->durationSeconds);
    EXPECT_GT(live->decodedFrames, 0);
    // The live recording is the window's map, the export the chosen size.
    if (live->width != 1280) {
      EXPECT_EQ(live->width, app_->mapView()->width());
    }
  }
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

}  // namespace
}  // namespace crestova
