// The whole application under Xvfb against the fixture server: a track given at start is drawn
// over the relief with its slope colours and framed, playback moves the travelled line, the head
// and the chase camera, and the next start restores the track where it stood. The pictures are
// kept under /tmp for a look. Waits have limits of minutes; nothing is timed.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/controller.h"
#include "e2e/app_environment.h"
#include "map/map_view.h"
#include "platform/fixture_server_support.h"
#include "scene/marker_layers.h"
#include "ui/main_toolbar.h"
#include "ui/map_popup.h"
#include "ui/screen_widget.h"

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

  // The head marker is drawn at the player's position, inside the view and above the bottom
  // padding band that the profile and the toolbar cover.
  void expectHeadInTheFreeView(double progress) {
    auto answer = std::make_shared<std::optional<nlohmann::json>>();
    app_->mapView()->query("marker", [answer](const nlohmann::json& a) { *answer = a; },
                           {{"marker", "track-head"}});
    ASSERT_TRUE(waitFor([&] { return answer->has_value(); }, "the head's place"));
    const nlohmann::json& head = **answer;
    ASSERT_TRUE(head.is_object()) << "no head marker";
    const Position expected = controller().player()->pointAt(progress).pos;
    EXPECT_NEAR(head["lon"].get<double>(), expected.lon, 1e-7);  // sent rounded to a centimetre
    EXPECT_NEAR(head["lat"].get<double>(), expected.lat, 1e-7);
    const double x = head["x"], y = head["y"], height = head["height"];
    const double bottomBand = head["padding"]["bottom"];
    std::printf("head at %.0f,%.0f in %.0fx%.0f, bottom padding %.0f\n", x, y, head["width"].get<double>(),
                height, bottomBand);
    EXPECT_GT(bottomBand, 0) << "the chase camera keeps no band free";
    EXPECT_GT(x, 0);
    EXPECT_LT(x, head["width"].get<double>());
    EXPECT_GT(y, 0);
    EXPECT_LT(y, height - bottomBand) << "the head is under the bottom bars";
    // The element is where the projection puts it: moved with the camera, not a frame behind.
    EXPECT_NEAR(head["elementX"].get<double>(), x, 2);
    EXPECT_NEAR(head["elementY"].get<double>(), y, 2);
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

}  // namespace
}  // namespace crestova
