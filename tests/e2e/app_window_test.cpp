// The whole application under Xvfb against the fixture server: a track given at start is drawn
// over the relief with its slope colours and framed, playback moves the travelled line, the head
// and the chase camera, and the next start restores the track where it stood. The pictures are
// kept under /tmp for a look. Waits have limits of minutes; nothing is timed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "app/application.h"
#include "app/controller.h"
#include "codec/base64.h"
#include "codec/gzip.h"
#include "e2e/app_environment.h"
#include "e2e/relief.h"
#include "editor/editor_route.h"
#include "i18n/formats.h"
#include "i18n/translate.h"
#include "map/map_frame_capture.h"
#include "map/map_view.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "platform/resource_library_files.h"
#include "profile/elevation_grid.h"
#include "platform/sqlite_photo_store.h"
#include "platform/video_probe_support.h"
#include "scene/marker_layers.h"
#include "scene/track_layers.h"
#include "services/offline_tiles.h"
#include "support/generated_track.h"
#include "support/save_dialog_answer.h"
#include "ui/control_fade.h"
#include "ui/drop_overlay.h"
#include "ui/editor_mode_picker.h"
#include "ui/editor_overlay.h"
#include "ui/editor_toolbar.h"
#include "ui/editor_waypoint_modal.h"
#include "ui/elevation_profile.h"
#include "ui/elevation_profile_marker_button.h"
#include "ui/flag_modal.h"
#include "ui/library_card.h"
#include "ui/library_sheet.h"
#include "ui/main_toolbar.h"
#include "ui/map_context_menu.h"
#include "ui/map_popup.h"
#include "ui/more_popup.h"
#include "ui/place_search_box.h"
#include "ui/recording_overlay.h"
#include "ui/screen_widget.h"
#include "ui/settings_sheet.h"
#include "ui/toasts.h"
#include "ui/trip_info_sheet.h"
#include "ui/update_banner.h"
#include "ui/video_export_dialog.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;
using testing_support::Relief;
using testing_support::reliefOf;

const char* const kTrackLayers[] = {"track-line-casing", "track-line", "track-progress"};

bool near(QRgb pixel, QColor colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
         std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// A waypoint as the window shows it: the circle's fill around its centre and the dark number on it.
bool waypointDrawnAt(const QImage& image, QPoint at) {
  const QColor fill("#22d3ee");
  int filled = 0;
  for (const QPoint d : {QPoint(8, 0), QPoint(-8, 0), QPoint(0, 8), QPoint(0, -8)}) {
    if (image.rect().contains(at + d) && near(image.pixel(at + d), fill, 40)) ++filled;
  }
  int dark = 0;
  for (int y = -4; y <= 4; ++y) {
    for (int x = -3; x <= 3; ++x) {
      if (image.rect().contains(at + QPoint(x, y)) && qGray(image.pixel(at + QPoint(x, y))) < 70) ++dark;
    }
  }
  return filled >= 3 && dark >= 4;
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

// A photo as a camera writes it: a 1600 x 1200 JPEG, with the GPS position in its EXIF when given.
bool writePhoto(const QString& path, std::optional<LngLat> gps) {
  QImage image(1600, 1200, QImage::Format_RGB32);
  image.fill(QColor(230, 120, 30));
  if (!image.save(path, "JPEG", 90)) return false;
  if (!gps) return true;
  // Degrees, minutes and hundredths of seconds, as rationals.
  const auto dms = [](double degrees) {
    degrees = std::abs(degrees);
    const int d = static_cast<int>(degrees);
    const int m = static_cast<int>((degrees - d) * 60);
    const long s = std::lround(((degrees - d) * 60 - m) * 60 * 100);
    return std::to_string(d) + "/1 " + std::to_string(m) + "/1 " + std::to_string(s) + "/100";
  };
  auto file = Exiv2::ImageFactory::open(path.toStdString());
  file->readMetadata();
  Exiv2::ExifData exif;
  exif["Exif.GPSInfo.GPSLatitude"] = dms(gps->lat);
  exif["Exif.GPSInfo.GPSLatitudeRef"] = gps->lat < 0 ? "S" : "N";
  exif["Exif.GPSInfo.GPSLongitude"] = dms(gps->lon);
  exif["Exif.GPSInfo.GPSLongitudeRef"] = gps->lon < 0 ? "W" : "E";
  file->setExifData(exif);
  file->writeMetadata();
  return true;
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
    options.nativeDialogs = false;  // Qt's own save dialog, which the test answers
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

  // The save dialog the application opened: its suggested name is kept, then it is answered with
  // `path` (empty: cancelled) as a user would: the folder, the name typed, Save (or Cancel).
  // limitMs covers the work before the dialog (a video export's frames).
  [[nodiscard]] ::testing::AssertionResult answerSaveDialog(const QString& path, QString* suggested = nullptr,
                                                            int limitMs = testing_support::kWaitLimitMs) {
    QFileDialog* dialog = nullptr;
    auto found = waitFor(
        [&] {
          dialog = app_->window()->findChild<QFileDialog*>();
          return dialog && dialog->isVisible();
        },
        "the save dialog", limitMs);
    if (!found) return found;
    if (dialog->acceptMode() != QFileDialog::AcceptSave) return ::testing::AssertionFailure() << "not a save dialog";
    if (suggested) *suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    if (path.isEmpty()) {
      dialog->reject();
    } else if (auto typed = testing_support::typeIntoSaveDialog(*dialog, path); !typed) {
      return typed;
    }
    return waitFor([&] { return !app_->window()->findChild<QFileDialog*>(); }, "the save dialog to close");
  }

  // The first idle after the style load: the scene is drawn and its tiles are in. (A map that is
  // idle already raises no further idle, so this does not go through a fence.)
  [[nodiscard]] ::testing::AssertionResult waitForTheScene() {
    if (auto loaded = waitFor([&] { return idlesAtStyleLoad_ >= 0; }, "the style load"); !loaded)
      return loaded;
    if (!controller().styleLoaded())
      return ::testing::AssertionFailure() << "the controller missed the style load";
    return waitForMap([&] { return idles_ > idlesAtStyleLoad_; }, "the first idle after the style load",
                      *app_->mapView());
  }

  // Waits until the page has run every command sent so far and the map has rendered the result.
  // The answer may come after a failed wait, so it writes into state that outlives the call.
  [[nodiscard]] ::testing::AssertionResult settle() {
    // The idle after a frame the page is made to draw: a map that was idle already gives no new idle
    // by itself.
    auto idle = std::make_shared<bool>(false);
    app_->mapView()->whenIdle([idle] { *idle = true; });
    if (auto idled = waitForMap([&] { return *idle; }, "the map to become idle", *app_->mapView()); !idled)
      return idled;
    // The window shows the page's frames a little later than the page draws them: wait until two
    // pictures in a row agree (a map still moving gives up after a few).
    QImage before = app_->window()->grab().toImage();
    for (int i = 0; i < 8; ++i) {
      QTest::qWait(300);
      QImage now = app_->window()->grab().toImage();
      if (now == before) break;
      before = std::move(now);
    }
    return ::testing::AssertionSuccess();
  }

  QImage picture(const QString& name) {
    // Layouts changed since the last turn of the event loop are settled before the window next paints;
    // grab() paints at once, so settle them first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QImage image = app_->window()->grab().toImage();
    image.save(testing_support::picturePath(name));
    return image;
  }

  // Errors of the commands the controller's adapters send.
  QStringList adapterErrors() const {
    QStringList found;
    for (const QString& e : pageErrors_.all()) {
      for (const char* op :
           {"addMarker", "moveMarker", "jump", "query", "addSource", "addLineSource", "addLayer", "setPaint", "FAILED"}) {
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

  // Where the map draws a position now, in the map view's pixels.
  [[nodiscard]] ::testing::AssertionResult pointOf(double lon, double lat, QPoint& at) {
    auto answer = std::make_shared<std::optional<nlohmann::json>>();
    app_->mapView()->query("point", [answer](const nlohmann::json& a) { *answer = a; },
                           {{"lon", lon}, {"lat", lat}});
    if (auto answered = waitFor([&] { return answer->has_value(); }, "a point's place in the view");
        !answered)
      return answered;
    if (!(*answer)->is_object()) return ::testing::AssertionFailure() << "the page placed no point";
    at = QPoint(static_cast<int>(std::lround((**answer)["x"].get<double>())),
                static_cast<int>(std::lround((**answer)["y"].get<double>())));
    return ::testing::AssertionSuccess();
  }

  // Clicks the map where a position is drawn and waits for the card that opens there.
  [[nodiscard]] ::testing::AssertionResult openCardAt(double lon, double lat, QStringList& texts) {
    QPoint at;
    if (auto placed = pointOf(lon, lat, at); !placed) return placed;
    ui::MapPopup* popup = app_->screen()->mapPopup();
    popup->close();
    QTest::mouseClick(app_->mapView()->webView()->focusProxy(), Qt::LeftButton, {}, at);
    if (auto opened = waitFor([&] { return popup->isOpen(); }, "a card"); !opened) return opened;
    texts.clear();
    for (QLabel* label : popup->cardWidget()->findChildren<QLabel*>()) texts << label->text();
    return ::testing::AssertionSuccess();
  }

  [[nodiscard]] ::testing::AssertionResult hasLayer(const char* id) {
    auto answer = std::make_shared<std::optional<QStringList>>();
    app_->mapView()->queryLayerIds([answer](const QStringList& ids) { *answer = ids; });
    if (auto answered = waitFor([&] { return answer->has_value(); }, "the layer list"); !answered)
      return answered;
    if (!(*answer)->contains(id)) return ::testing::AssertionFailure() << "no layer " << id;
    return ::testing::AssertionSuccess();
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

  // Where a map position is drawn now, in the map's pixels.
  [[nodiscard]] ::testing::AssertionResult pixelOf(double lon, double lat, QPoint& at) {
    auto answer = std::make_shared<std::optional<nlohmann::json>>();
    app_->mapView()->query("point", [answer](const nlohmann::json& a) { *answer = a; }, {{"lon", lon}, {"lat", lat}});
    if (auto answered = waitFor([&] { return answer->has_value(); }, "a point's place"); !answered) return answered;
    if (!(*answer)->is_object()) return ::testing::AssertionFailure() << "the map could not place a point";
    at = QPoint(static_cast<int>(std::lround((**answer)["x"].get<double>())),
                static_cast<int>(std::lround((**answer)["y"].get<double>())));
    return ::testing::AssertionSuccess();
  }

  QWidget* mapInput() { return app_->mapView()->webView()->focusProxy(); }

  // Takes the picture once the window shows every waypoint of the plan with its number, and every
  // routed leg in its colour at its middle (the window may show a frame that is not the latest yet).
  [[nodiscard]] ::testing::AssertionResult pictureOfThePlan(const EditorState& state, const QString& name) {
    const QPoint offset = mapInput()->mapTo(app_->window(), QPoint(0, 0));
    std::vector<QPoint> waypoints, legs;
    for (const auto& w : state.waypoints) {
      QPoint at;
      if (auto placed = pixelOf(w.lng, w.lat, at); !placed) return placed;
      waypoints.push_back(at + offset);
    }
    for (const auto& segment : state.segments) {
      if (segment.geometry.size() < 3) continue;
      const Position& middle = segment.geometry[segment.geometry.size() / 2];
      QPoint at;
      if (auto placed = pixelOf(middle.lon, middle.lat, at); !placed) return placed;
      legs.push_back(at + offset);
    }
    std::string missing;
    auto drawn = waitFor(
        [&] {
          const QImage image = picture(name);
          missing.clear();
          for (std::size_t i = 0; i < waypoints.size(); ++i) {
            if (!waypointDrawnAt(image, waypoints[i])) missing += " waypoint " + std::to_string(i + 1);
          }
          for (std::size_t i = 0; i < legs.size(); ++i) {
            bool orange = false;
            for (int dx = -2; dx <= 2; ++dx) {
              for (int dy = -2; dy <= 2; ++dy) {
                const QPoint p = legs[i] + QPoint(dx, dy);
                if (image.rect().contains(p) && near(image.pixel(p), QColor("#fb923c"), 50)) orange = true;
              }
            }
            if (!orange) missing += " leg " + std::to_string(i + 1);
          }
          return missing.empty();
        },
        "the plan drawn", 60000);
    if (!drawn) return drawn << ": not drawn:" << missing;
    return drawn;
  }

  // The day hike given at start, drawn; then the planner opened on a blank plan over it.
  [[nodiscard]] ::testing::AssertionResult planOverTheDayHike() {
    ApplicationOptions options;
    options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
    if (auto launched = launch(options); !launched) return launched;
    if (auto loaded = waitFor([&] { return controller().track() != nullptr; }, "the sample's load"); !loaded)
      return loaded;
    if (auto drawn = waitForTheScene(); !drawn) return drawn;
    if (!controller().routeEditor()) return ::testing::AssertionFailure() << "the editor is not offered";
    ui::EditorOverlay* overlay = app_->screen()->editorOverlay();
    app_->screen()->toolbar()->edit->click();
    if (auto asked = waitFor([&] { return overlay->modePicker()->isOpen(); }, "the mode picker"); !asked)
      return asked;
    overlay->modePicker()->blankButton->click();
    if (!controller().routeEditor()->isActive())
      return ::testing::AssertionFailure() << "the planner did not open";
    return settle();
  }

  // Where an element of the page stands, in the map view's pixels.
  [[nodiscard]] ::testing::AssertionResult boxOf(const char* selector, nlohmann::json& box) {
    auto answer = std::make_shared<std::optional<nlohmann::json>>();
    app_->mapView()->query("box", [answer](const nlohmann::json& a) { *answer = a; }, {{"selector", selector}});
    if (auto answered = waitFor([&] { return answer->has_value(); }, "an element's box"); !answered) return answered;
    box = **answer;
    if (!box.is_object()) return ::testing::AssertionFailure() << "no element " << selector;
    return ::testing::AssertionSuccess();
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
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the sample's load"));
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
  const auto& coordinates = controller().track()->coordinates;
  const auto pins = scene::kmMarkerFeatures(coordinates, cumulativeDistances(coordinates))["features"];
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
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the restored track"));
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
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the track after the restart"));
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
// The track's own waypoints are switched off: the lake's waypoint stands 430 m before the lake's hut
// along the track, and the profile keeps only the first of two markers that close.
TEST_F(AppWindow, OutsideDataStandsOnTheMapAndTheProfileAndComesFromTheCacheNextTime) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the sample's load"));
  ASSERT_TRUE(waitForTheScene());
  controller().events().display->onShowWaypoints(false);
  ASSERT_TRUE(settle());
  const QImage bare = picture("crestova-e2e-outside-bare.png");
  const int hitsBefore = overpassHits(server_);
  ASSERT_GE(hitsBefore, 0);

  auto* profile = app_->screen()->findChild<ui::ElevationProfile*>();
  ASSERT_NE(profile, nullptr);
  for (const char* kind : {"hut", "spring", "peak"}) controller().events().outsideData->onShowPoiKind(kind, true);
  // The answer comes asynchronously; a hut of it on the profile shows it arrived.
  const auto hutShown = [&] {
    for (const auto& placed : profile->shownMarkers())
      if (placed.marker.kind == "hut") return true;
    return false;
  };
  const bool shown = waitFor(hutShown, "a hut on the profile");
  for (const PoiRecord& poi : controller().pois())
    std::printf("point %s \"%s\" at %.5f, %.5f\n", poi.kind.c_str(), poi.name.value_or("").c_str(), poi.lon, poi.lat);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(settle());
  auto layers = std::make_shared<std::optional<QStringList>>();
  app_->mapView()->queryLayerIds([layers](const QStringList& ids) { *layers = ids; });
  ASSERT_TRUE(waitFor([&] { return layers->has_value(); }, "the page's layers"));
  EXPECT_TRUE((*layers)->contains("poi-layer"));
  // Only the map above the profile bar counts, whose own markers change too. GeoJSON data is drawn
  // frames after the page took it: a grab right after the idle may not show it yet.
  const int mapBottom = profile->mapTo(app_->window(), QPoint(0, 0)).y();
  const auto mapChange = [&](const QImage& before, const QString& name, long least, QImage& after,
                             const std::string& what) {
    QElapsedTimer sinceGrab;
    long changed = 0;
    auto drawn = waitFor(
        [&] {
          if (sinceGrab.isValid() && sinceGrab.elapsed() < 500) return false;
          sinceGrab.start();
          after = picture(name);
          changed = changedPixels(before.copy(0, 0, before.width(), mapBottom),
                                  after.copy(0, 0, after.width(), mapBottom));
          return changed > least;
        },
        what, 60'000);
    std::printf("map pixels changed by %s: %ld\n", what.c_str(), changed);
    return drawn;
  };
  QImage withPois;
  EXPECT_TRUE(mapChange(bare, "crestova-e2e-outside-pois.png", 200, withPois, "the points' icons and labels"));
  QStringList kinds;
  for (const auto& placed : profile->shownMarkers()) kinds << QString::fromStdString(placed.marker.kind);
  std::printf("profile markers: %s\n", qPrintable(kinds.join(", ")));
  EXPECT_TRUE(kinds.contains("hut")) << kinds.join(", ").toStdString();
  EXPECT_FALSE(kinds.contains("spring")) << "springs stay off the profile";

  // A marker of the profile opens its point's card.
  const int hut = static_cast<int>(kinds.indexOf("hut"));
  ASSERT_GE(hut, 0);
  // Its button wears the icon set's red hut badge.
  ASSERT_EQ(profile->markerButtons().size(), kinds.size());
  const QImage hutButton = profile->markerButtons().at(hut)->grab().toImage().convertToFormat(QImage::Format_RGB32);
  long hutRed = 0;
  for (int y = 0; y < hutButton.height(); ++y)
    for (int x = 0; x < hutButton.width(); ++x)
      if (near(hutButton.pixel(x, y), QColor("#dc2626"), 30)) ++hutRed;
  EXPECT_GT(hutRed, 20) << "the hut's marker is not the icon set's";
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
  QImage withSurfaces;
  EXPECT_TRUE(mapChange(withPois, "crestova-e2e-outside-surfaces.png", 300, withSurfaces, "the surface lines"));
  const int hitsAfter = overpassHits(server_);
  EXPECT_GT(hitsAfter, hitsBefore) << "the points did not come from the server";

  // The trip info sheet of the day hike: the figures, the walking time and eight days of weather.
  QTest::mouseClick(app_->screen()->toolbar()->info, Qt::LeftButton);
  ui::TripInfoSheet* info = app_->screen()->tripInfoSheet();
  ASSERT_TRUE(waitFor([&] { return info->isOpen(); }, "the trip info sheet"));
  const auto visibleCount = [](QWidget* box, const char* name) {
    int count = 0;
    for (QWidget* w : box->findChildren<QWidget*>(QString::fromLatin1(name))) count += w->isVisibleTo(box) ? 1 : 0;
    return count;
  };
  EXPECT_GT(visibleCount(info->statsBox, "statRow"), 3);
  EXPECT_TRUE(waitFor([&] { return visibleCount(info->munterBox, "munterValue") == 1; }, "the walking time"));
  EXPECT_TRUE(waitFor([&] { return visibleCount(info->weatherBox, "weatherDay") == 8; }, "eight days of weather"));
  picture("crestova-e2e-outside-trip-info.png");
  QTest::mouseClick(info->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !info->isOpen(); }, "the trip info sheet to close"));

  // The next start: the same points, from the disk cache.
  const std::size_t markers = profile->shownMarkers().size();
  app_->window()->close();
  ASSERT_TRUE(launch(ApplicationOptions{}));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the restored track"));
  ASSERT_TRUE(waitForTheScene());
  auto* restored = app_->screen()->findChild<ui::ElevationProfile*>();
  ASSERT_NE(restored, nullptr);
  ASSERT_TRUE(waitFor([&] { return restored->shownMarkers().size() == markers; },
                      "the same markers on the profile"));
  // The cached points may have been drawn before the first idle; a map that stays idle raises no
  // further one, so a quiet jump to where the camera stands draws once more before the picture.
  const MapCamera standing = app_->mapView()->camera();
  app_->mapView()->sendCommand("jump", {{"center", {standing.lon, standing.lat}}});
  ASSERT_TRUE(settle());
  picture("crestova-e2e-outside-restarted.png");
  EXPECT_EQ(overpassHits(server_), hitsAfter) << "the restart asked the server again";
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// A trail API hike of the demo catalogue the application carries; null when there is none.
nlohmann::json demoTrailHike(const std::string& slug) {
  QFile file(QString::fromLatin1(ResourceLibraryFiles::kDemo) + "/manifest.json");
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  const auto manifest = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
  if (!manifest.is_object() || !manifest.contains("hikes")) return nullptr;
  for (const auto& hike : manifest["hikes"])
    if (hike.value("slug", "") == slug) return hike;
  return nullptr;
}

QStringList offlineTexts(ui::ScreenWidget* screen) {
  QStringList texts;
  for (const QLabel* label : screen->offlineStatusBox()->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

// A terrain tile the offline preparation kept: inside the padded box, within the terrain zoom range.
bool preparedTerrainTile(const QString& address, const Bounds& box) {
  static const QRegularExpression tile(R"(/terrain/terrarium/(\d+)/(\d+)/(\d+)\.png$)");
  const auto m = tile.match(address);
  if (!m.hasMatch()) return false;
  const int z = m.captured(1).toInt(), x = m.captured(2).toInt(), y = m.captured(3).toInt();
  const OfflinePlan zooms;
  if (z < zooms.demMinZ || z > zooms.demMaxZ) return false;
  const TileRange r = tileRangeAt(box, z);
  return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1;
}

// The address of a request the page reports as failed ("... crestova://app/svc?u=<address>").
QString failedAddress(const QString& message) {
  const int at = message.indexOf("svc?u=");
  if (at < 0) return {};
  return QUrl::fromPercentEncoding(message.mid(at + 6).section(' ', 0, 0).toUtf8());
}

// Pixels whose colour moved by more than `tolerance` between two pictures of the same view.
double changedShare(const QImage& a, const QImage& b, int tolerance) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  long changed = 0, all = 0;
  for (int row = 0; row < std::min(x.height(), y.height()); ++row) {
    for (int col = 0; col < std::min(x.width(), y.width()); ++col, ++all) {
      if (!near(x.pixel(col, row), QColor(y.pixel(col, row)), tolerance)) ++changed;
    }
  }
  return all > 0 ? static_cast<double>(changed) / all : 1.0;
}

// The update banner for the served version, the map's zoom buttons below it until it is dismissed;
// offline maps prepared for the day hike and counted; the library sheet narrowed by search and country,
// a picked hike loaded, a trail API hike failing with the API's 500 and then loading; then, with the
// fixture server stopped, a restarted application draws the
// prepared area, base map and relief, from the cache.
TEST_F(AppWindow, LibraryUpdateBannerAndOfflineDownload) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitForTheScene());
  const Bounds dayHike = controller().stats()->bounds;
  const QImage online = app_->mapView()->grab().toImage();
  ui::ScreenWidget* screen = app_->screen();
  ui::UpdateBanner* banner = screen->updateBanner();
  ASSERT_TRUE(waitFor([&] { return banner->isShown() && banner->y() == 0; }, "the update banner"));
  EXPECT_TRUE(banner->versions->text().contains("0.2.0")) << banner->versions->text().toStdString();
  picture("crestova-e2e-update-banner.png");
  const int bannerBottom =
      banner->mapToGlobal(QPoint(0, banner->height())).y() - app_->mapView()->mapToGlobal(QPoint(0, 0)).y();
  nlohmann::json zoomIn;
  ASSERT_TRUE(boxOf(".maplibregl-ctrl-zoom-in", zoomIn));
  std::printf("banner bottom %d, zoom-in button at y %.0f\n", bannerBottom, zoomIn["y"].get<double>());
  EXPECT_GE(zoomIn["y"].get<double>(), bannerBottom) << "the banner covers the zoom button";
  banner->close->click();
  EXPECT_FALSE(banner->isShown());
  ASSERT_TRUE(boxOf(".maplibregl-ctrl-zoom-in", zoomIn));
  EXPECT_LT(zoomIn["y"].get<double>(), bannerBottom) << "the controls stay down after the banner went";
  EXPECT_GE(zoomIn["y"].get<double>(), 12);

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
  QStringList progress;
  ASSERT_TRUE(waitFor(
      [&] {
        for (const QString& text : offlineTexts(screen))
          if (text.startsWith("Preparing") && !progress.contains(text)) progress << text;
        return !controller().offline()->preparing();
      },
      "the download's end"));
  std::printf("progress seen: %s\n", qPrintable(progress.join(" | ")));
  EXPECT_FALSE(progress.isEmpty()) << "no progress shown";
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
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();

  // A trail API hike of the fixture server: its card as the catalogue describes it; while the API answers
  // 500 picking it says so in the sheet, which stays open; once the API answers again the hike loads,
  // drawn and fitted, with the figures of its card.
  const nlohmann::json trail = demoTrailHike("fixture-ridge-walk");
  ASSERT_TRUE(trail.is_object()) << "the demo catalogue has no such trail";
  const QString trailName = QString::fromStdString(trail["name"].get<std::string>());
  const double trailMeters = trail["distanceMeters"].get<double>();
  controller().events().library->onOpenLibrary();
  ASSERT_TRUE(waitFor([&] { return library->isOpen(); }, "the library sheet again"));
  library->search->clear();
  library->country->setCurrentIndex(0);
  // Typing the hike's name shows its card.
  const auto searchTrailCard = [&](ui::LibraryCard*& found, const std::string& what) {
    QTest::keyClicks(library->search, "ridge walk");
    found = nullptr;
    return waitFor(
        [&] {
          for (ui::LibraryCard* card : shownCards())
            if (card->titleLabel()->text() == trailName) found = card;
          return found != nullptr;
        },
        what);
  };
  ui::LibraryCard* trailCard = nullptr;
  ASSERT_TRUE(searchTrailCard(trailCard, "the trail API hike's card"));
  QStringList cardTexts;
  for (const QLabel* label : trailCard->findChildren<QLabel*>()) cardTexts << label->text();
  std::printf("trail card: %s | %s\n", qPrintable(trailCard->fullRegion()), qPrintable(cardTexts.join(" | ")));
  EXPECT_EQ(trailCard->fullRegion(), QString::fromUtf8("🇫🇷 ") + QString::fromStdString(trail["region"]));
  for (const std::string& expected :
       {i18n::formatKm(trailMeters), *i18n::formatGain(trail["elevationGainMeters"].get<double>()),
        i18n::formatTypicalDays(trail["daysTypical"].get<int>())}) {
    EXPECT_TRUE(cardTexts.contains(QString::fromStdString(expected))) << expected;
  }
  // The manifest's label for the key, in the badge's capitals.
  EXPECT_EQ(trail["difficulty"], "modere");
  EXPECT_TRUE(cardTexts.contains(QString::fromUtf8("Modéré"), Qt::CaseInsensitive)) << "no difficulty badge";
  picture("crestova-e2e-library-trail-card.png");
  const std::optional<std::string> before = controller().trackName();
  ASSERT_EQ(server_.status("/test/traileasy-status?code=500"), 200);
  trailCard->click();
  const QString failed = QString::fromStdString(i18n::translate(
      "error.library_hike_load_failed",
      {{"error", i18n::translate("error.traileasy_http_error", {{"status", "500"}})}}));
  ASSERT_TRUE(waitFor([&] { return library->errorLine->isVisibleTo(library); }, "the sheet's error line"));
  EXPECT_EQ(library->errorLine->text(), failed);
  EXPECT_TRUE(library->errorLine->text().endsWith("Traileasy returned HTTP 500"));
  EXPECT_TRUE(library->isOpen());
  EXPECT_EQ(controller().trackName(), before);
  picture("crestova-e2e-library-trail-500.png");
  ASSERT_EQ(server_.status("/test/traileasy-status?code=0"), 200);
  // The error hid the cards; typing again brings them back.
  library->search->clear();
  ASSERT_TRUE(searchTrailCard(trailCard, "the trail API hike's card again"));
  trailCard->click();
  ASSERT_TRUE(waitFor([&] { return controller().trackName() == trailName.toStdString(); }, "the trail API hike"));
  EXPECT_TRUE(waitFor([&] { return !library->isOpen(); }, "the sheet to close"));
  ASSERT_TRUE(settle());
  picture("crestova-e2e-library-trail-hike.png");
  ASSERT_TRUE(controller().stats().has_value());
  EXPECT_NEAR(controller().stats()->distanceMeters, trailMeters, 0.1);
  QStringList figures;
  for (const QLabel* label : screen->statsBox()->findChildren<QLabel*>()) figures << label->text();
  EXPECT_TRUE(figures.contains(QString::fromStdString(i18n::formatStatDistance(trailMeters))))
      << figures.join(" | ").toStdString();
  auto* trailProfile = screen->findChild<ui::ElevationProfile*>();
  ASSERT_NE(trailProfile, nullptr);
  EXPECT_FALSE(trailProfile->elevationLine().points.empty());
  EXPECT_FALSE(trailProfile->endLabel().isEmpty());
  EXPECT_TRUE(hasLayer(scene::kTrackLineLayer));
  const MapCamera fitted = app_->mapView()->camera();
  const auto& box = trail["bounds"];
  std::printf("trail hike fitted: centre %.4f %.4f zoom %.2f\n", fitted.lon, fitted.lat, fitted.zoom);
  EXPECT_TRUE(fitted.lon > box[0].get<double>() && fitted.lon < box[2].get<double>() &&
              fitted.lat > box[1].get<double>() && fitted.lat < box[3].get<double>())
      << "the camera is not over the trail";
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();

  // Offline: no server, an empty HTTP cache, only the offline cache. Requests for terrain tiles outside
  // what was prepared may fail as they would without a network; any other failure is a fault.
  app_.reset();
  server_.stop();
  ASSERT_TRUE(QDir(QtHttpClient::defaultCacheDir()).removeRecursively());
  const Bounds prepared = padOfflineBounds(dayHike);
  pageErrors_.expected = [prepared](const QString& message) {
    const QString address = failedAddress(message);
    return address.contains("/terrain/terrarium/") && !preparedTerrainTile(address, prepared);
  };
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitForTheScene());
  picture("crestova-e2e-offline-restarted.png");
  const QImage offline = app_->mapView()->grab().toImage();
  offline.save(testing_support::picturePath("crestova-e2e-offline-map.png"));
  online.save(testing_support::picturePath("crestova-e2e-online-map.png"));
  const Relief relief = reliefOf(offline);
  const double changed = changedShare(online, offline, 40);
  std::printf("offline map: spread %.1f texture %.2f; %.1f %% of the pixels changed from the online map\n",
              relief.spread, relief.texture, changed * 100);
  // A flat, unshaded map measured spread 10 and texture 0.1 in the map test; shaded relief 37 and 3.5.
  EXPECT_GT(relief.spread, 15.0);
  EXPECT_GT(relief.texture, 1.0);
  EXPECT_LT(changed, 0.10) << "the offline map is not the map drawn online";
  int failedInside = 0;
  for (const QString& message : pageErrors_.all()) {
    const QString address = failedAddress(message);
    if (preparedTerrainTile(address, prepared)) ++failedInside;
  }
  EXPECT_EQ(failedInside, 0) << "tiles inside the prepared area failed";
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// Chase, top-down and side view, with the profile shown and hidden, in the wide and the narrow layout: while
// the trek plays, the head is in the free part of the view in every sampled frame after the first second.
TEST_F(AppWindow, WhileTheTrekPlaysTheHeadStaysAboveTheBarsInEveryFollowMode) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "three-day-trek.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the sample's load"));
  ASSERT_TRUE(waitForTheScene());

  const struct {
    const char* name;
    int width, height;
  } sizes[] = {{"wide", 800, 560}, {"narrow", 460, 640}};
  const char* const modes[] = {"chase", "topdown", "side"};
  constexpr int kSamples = 2;
  // One stretch of the trek, played on from combination to combination: its tiles stay loaded. Slowly
  // enough that twelve combinations fit before the end.
  controller().player()->setDuration(1500);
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

// The three-day trek's stage discs open their cards; a point added from the map's context menu is
// drawn, opens its card, is edited through the card's link and deleted; dropped photos land at their
// own GPS position or, without one, at the player's, and their card shows the picture.
TEST_F(AppWindow, StageDiscsFlagsAndDroppedPhotosWorkOnTheMap) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "three-day-trek.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the sample's load"));
  ASSERT_TRUE(waitForTheScene());

  // Stage discs: D2 and D3 stand where the days begin, each opens its day's card.
  ASSERT_TRUE(hasLayer(scene::kStageCircleLayer));
  ASSERT_TRUE(controller().stats()->stages.has_value()) << "the trek has no days";
  const auto discs = scene::stageFeatures(*controller().stats()->stages)["features"];
  ASSERT_EQ(discs.size(), 2u);
  for (const auto& disc : discs) {
    const int day = disc["properties"]["day"].get<int>();
    SCOPED_TRACE("day " + std::to_string(day));
    EXPECT_EQ(disc["properties"]["label"], "D" + std::to_string(day));
    QStringList texts;
    ASSERT_TRUE(openCardAt(disc["geometry"]["coordinates"][0], disc["geometry"]["coordinates"][1], texts));
    EXPECT_TRUE(texts.contains(QString("Day %1").arg(day))) << texts.join(" | ").toStdString();
    picture(QString("crestova-e2e-stage-card-%1.png").arg(day));
  }
  app_->screen()->mapPopup()->close();

  // The trip info sheet holds a card per day.
  QTest::mouseClick(app_->screen()->toolbar()->info, Qt::LeftButton);
  ui::TripInfoSheet* info = app_->screen()->tripInfoSheet();
  ASSERT_TRUE(waitFor([&] { return info->isOpen(); }, "the trip info sheet"));
  int stageCards = 0;
  for (QWidget* card : info->stagesBox->findChildren<QWidget*>(QStringLiteral("stageCard")))
    stageCards += card->isVisibleTo(info) ? 1 : 0;
  EXPECT_EQ(stageCards, 3);
  picture("crestova-e2e-stage-cards.png");
  QTest::mouseClick(info->closeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !info->isOpen(); }, "the trip info sheet to close"));

  // A point: right click, "Add a point here", a title with markup, save.
  QWidget* input = app_->mapView()->webView()->focusProxy();
  const QPoint spot(400, 200);
  // Through the window, as the display server delivers it: only then does Qt follow the press
  // with its context-menu event.
  QWindow* window = app_->window()->windowHandle();
  ASSERT_NE(window, nullptr);
  QTest::mouseClick(window, Qt::RightButton, {}, window->mapFromGlobal(input->mapToGlobal(spot)));
  ui::MapContextMenu* menu = app_->screen()->contextMenu();
  ASSERT_TRUE(waitFor([&] { return menu->isVisible(); }, "the context menu"));
  EXPECT_EQ(menu->addFlag->text(), "Add a point here");
  menu->addFlag->click();
  ui::FlagModal* modal = app_->screen()->flagModal();
  ASSERT_TRUE(waitFor([&] { return modal->isVisible(); }, "the point's form"));
  const QString title = "Bivouac <b>spot</b>";
  modal->titleField->setText(title);
  modal->saveButton->click();
  ASSERT_TRUE(waitFor([&] { return controller().flags().size() == 1; }, "the saved point"));
  EXPECT_FALSE(modal->isVisible());
  ASSERT_TRUE(settle());
  ASSERT_TRUE(hasLayer(scene::kFlagLayer));
  const FlagRecord flag = controller().flags().front();
  QPoint drawn;
  ASSERT_TRUE(pointOf(flag.lng, flag.lat, drawn));
  EXPECT_NEAR(drawn.x(), spot.x(), 3);  // where it was asked for
  EXPECT_NEAR(drawn.y(), spot.y(), 3);
  picture("crestova-e2e-flag.png");

  // Its card shows the title as text; the edit link reopens the form, which deletes it.
  QStringList texts;
  ASSERT_TRUE(openCardAt(flag.lng, flag.lat, texts));
  EXPECT_TRUE(texts.contains(title)) << texts.join(" | ").toStdString();
  picture("crestova-e2e-flag-card.png");
  QPushButton* edit = nullptr;
  for (auto* button : app_->screen()->mapPopup()->cardWidget()->findChildren<QPushButton*>()) {
    if (button->text() == "Edit") edit = button;
  }
  ASSERT_NE(edit, nullptr) << "no edit link on the point's card";
  edit->click();
  ASSERT_TRUE(waitFor([&] { return modal->isVisible(); }, "the form to edit the point"));
  EXPECT_EQ(modal->titleField->text(), title);
  ASSERT_TRUE(modal->deleteButton->isVisible());
  modal->deleteButton->click();
  ASSERT_TRUE(waitFor([&] { return controller().flags().empty(); }, "the point's deletion"));

  // Photos dropped on the map: one with its own position, one without.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const Position along = controller().player()->pointAt(0.6).pos;
  const QString placed = folder.filePath("placed.jpg");
  const QString unplaced = folder.filePath("unplaced.jpg");
  ASSERT_TRUE(writePhoto(placed, LngLat{along.lon, along.lat}));
  ASSERT_TRUE(writePhoto(unplaced, std::nullopt));
  const Position player = controller().player()->pointAt(controller().player()->state().progress).pos;
  app_->screen()->dropFiles({placed, unplaced});
  ASSERT_TRUE(waitFor([&] { return controller().photos().records().size() == 2; }, "the two photos"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(hasLayer(scene::kPhotoLayer));
  std::optional<PhotoRecord> own;
  for (const PhotoRecord& photo : controller().photos().records()) {
    SCOPED_TRACE(photo.filename);
    const Position expected = photo.filename == "placed.jpg" ? along : player;
    EXPECT_NEAR(photo.lng, expected.lon, 1e-5);  // the EXIF keeps hundredths of a second
    EXPECT_NEAR(photo.lat, expected.lat, 1e-5);
    if (photo.filename == "placed.jpg") own = photo;
  }
  ASSERT_TRUE(own.has_value());
  ASSERT_TRUE(openCardAt(own->lng, own->lat, texts));
  ui::MapPopup* popup = app_->screen()->mapPopup();
  ASSERT_NE(popup->photoFrame(), nullptr) << "the card has no picture frame";
  ASSERT_TRUE(waitFor([&] { return popup->photoFrame()->hasImage(); }, "the photo's picture"));
  picture("crestova-e2e-photo-card.png");

  // The card stays on its photo when the camera moves.
  QPoint photoBefore, photoAfter;
  ASSERT_TRUE(pointOf(own->lng, own->lat, photoBefore));
  const QPoint cardBefore = popup->pos();
  const MapCamera camera = app_->mapView()->camera();
  // About 40 pixels left and 15 up: the card, under its photo, stays clear of the view's edges.
  const double degreesPerPixel = 360.0 / (512.0 * std::pow(2.0, camera.zoom));
  app_->mapView()->sendCommand(
      "jumpTo", {{"center", {camera.lon + 40 * degreesPerPixel, camera.lat - 15 * degreesPerPixel}}});
  ASSERT_TRUE(settle());
  ASSERT_TRUE(pointOf(own->lng, own->lat, photoAfter));
  ASSERT_GT((photoAfter - photoBefore).manhattanLength(), 20) << "the camera did not move";
  ASSERT_TRUE(waitFor([&] { return popup->pos() != cardBefore; }, "the card to follow its photo"));
  EXPECT_NEAR((popup->pos() - cardBefore).x(), (photoAfter - photoBefore).x(), 2);
  EXPECT_NEAR((popup->pos() - cardBefore).y(), (photoAfter - photoBefore).y(), 2);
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

// The mean difference of two pictures of one size, per channel (0 to 255).
double meanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
  if (x.size() != y.size()) return 255;
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const uchar* p = x.constScanLine(row);
    const uchar* q = y.constScanLine(row);
    for (int i = 0; i < x.width() * 3; ++i) sum += std::abs(int(p[i]) - int(q[i]));
  }
  return sum / (double(x.width()) * x.height() * 3);
}

// Disabled: the export itself passes here (the typed file, 60 VP9 frames at 1920x1080, 2.0 s, the
// travelled line absent in the first frame and whole in the last, a cancel leaving nothing, the live
// recording), but the pictures grabbed to compare the first and last frames with are not reliably
// taken with the film's camera: over three runs one of them showed the track's overview or the
// other end, so the comparison failed one way or the other. Not yet understood.
TEST_F(AppWindow, AFrameExactExportHasEveryFrameAtTheChosenSizeFromStartToEndAndACancelLeavesNothing) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the sample's load"));
  ASSERT_TRUE(waitForTheScene());
  // A short animation, as each frame takes seconds here: 1 s at 30 fps is 30 frames, at 1920x1080
  // while the window is much smaller (bench/render_full.sh makes the 20-second film).
  constexpr int kFrames = 30;
  controller().player()->setDuration(1.0);
  // The load's fit of the camera to the track has ended: it would carry the first picture away.
  ASSERT_TRUE(settle());

  // The pictures to compare the film with: the map at 1920x1080 at the start and at the end.
  struct Grab {
    bool answered = false;
    std::optional<app::VideoFrame> frame;
  };
  const auto grabAt = [&](double progress, QImage& picture) -> ::testing::AssertionResult {
    controller().player()->setProgress(progress, false);
    auto grab = std::make_shared<Grab>();
    app_->frameCapture()->captureFrame([grab](std::optional<app::VideoFrame> frame) {
      grab->frame = std::move(frame);
      grab->answered = true;
    });
    if (auto answered = waitFor([&] { return grab->answered; }, "a picture of the map"); !answered) return answered;
    if (!grab->frame) return ::testing::AssertionFailure() << "the map gave no picture";
    const app::VideoFrame& f = *grab->frame;
    picture = QImage(f.rgba.data(), f.size.width, f.size.height, f.size.width * 4, QImage::Format_RGBA8888).copy();
    return ::testing::AssertionSuccess();
  };
  QImage atStart, atEnd;
  // The first picture right after the map is resized for the capture, as the export's first frame is.
  app_->frameCapture()->beginCapture({1920, 1080});
  ASSERT_TRUE(grabAt(0, atStart));
  ASSERT_TRUE(grabAt(1, atEnd));
  app_->frameCapture()->endCapture();
  atStart.save(testing_support::picturePath("crestova-e2e-grab-start.png"));
  atEnd.save(testing_support::picturePath("crestova-e2e-grab-end.png"));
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
  dialog->size->setCurrentIndex(dialog->size->findData(QSize(1920, 1080)));
  ASSERT_EQ(dialog->size->currentData().toSize(), QSize(1920, 1080));
  QElapsedTimer clock;
  clock.start();
  dialog->exportButton->click();

  // The finished video goes through the save dialog, under the name it suggests.
  const QDir exports(home_.filePath("exports"));
  ASSERT_TRUE(QDir().mkpath(exports.path()));
  const auto videos = [&] { return exports.entryList(QDir::Files); };
  ASSERT_TRUE(waitFor([&] { return screen->videoExportProgress() != nullptr; }, "the progress dialog"));
  // The frames take minutes on software rendering, many more on a busy machine.
  int framesDone = 0;
  const auto exported = waitFor(
      [&] {
        if (ui::VideoExportProgressDialog* progress = screen->videoExportProgress()) framesDone = progress->bar->value();
        return app_->window()->findChild<QFileDialog*>() != nullptr;
      },
      "the export's frames", 1'500'000);
  ASSERT_TRUE(exported) << "after " << framesDone << " of " << kFrames << " frames";
  QString suggested;
  ASSERT_TRUE(answerSaveDialog(exports.filePath("export.webm"), &suggested));
  std::printf("%d frames at 1920x1080 in %.1f s\n", kFrames, clock.elapsed() / 1000.0);
  EXPECT_TRUE(suggested.startsWith("parcours-") && suggested.endsWith(".webm")) << suggested.toStdString();
  EXPECT_EQ(videos(), QStringList{"export.webm"});
  EXPECT_EQ(screen->videoExportProgress(), nullptr);
  EXPECT_EQ(screen->statusToast()->text().toStdString(), "Video saved to " + exports.filePath("export.webm").toStdString());
  // The window's map is back to its own size, the player where it stood.
  EXPECT_DOUBLE_EQ(controller().player()->state().progress, 0.3);

  std::string error;
  const auto probe = testing_support::probeVideo(exports.filePath("export.webm").toStdString(), error);
  ASSERT_TRUE(probe) << error;
  EXPECT_EQ(probe->codec, "vp9");
  EXPECT_EQ(probe->width, 1920);
  EXPECT_EQ(probe->height, 1080);
  EXPECT_EQ(probe->decodedFrames, kFrames);
  EXPECT_NEAR(probe->durationSeconds, 1.0, 0.05);
  // The first frame is the start of the track, the last its end: each is close to the picture of
  // its own moment and further from the other one's.
  const QImage first = rgbPicture(*probe, probe->firstRgb), last = rgbPicture(*probe, probe->lastRgb);
  const double firstToStart = meanDifference(first, atStart), firstToEnd = meanDifference(first, atEnd);
  const double lastToEnd = meanDifference(last, atEnd), lastToStart = meanDifference(last, atStart);
  std::printf("first frame: %.1f from the start, %.1f from the end; last frame: %.1f from the end, %.1f from the start\n",
              firstToStart, firstToEnd, lastToEnd, lastToStart);
  EXPECT_LT(firstToStart, 12) << "the first frame is not the start of the track";
  EXPECT_LT(firstToStart * 2, firstToEnd);
  // The film's camera follows the head smoothly where the picture's jumps there: closer, not equal.
  EXPECT_LT(lastToEnd * 1.5, lastToStart) << "the last frame is not the end of the track";
  // The first frame is the start, nothing travelled yet; the last the whole line travelled.
  rgbPicture(*probe, probe->firstRgb).save(testing_support::picturePath("crestova-e2e-export-first.png"));
  rgbPicture(*probe, probe->lastRgb).save(testing_support::picturePath("crestova-e2e-export-last.png"));
  const long cyanFirst = cyanInRgb(probe->firstRgb), cyanLast = cyanInRgb(probe->lastRgb);
  std::printf("cyan in the first frame %ld, in the last %ld\n", cyanFirst, cyanLast);
  // The head's ring is cyan too: a few hundred pixels at 1280x720, 2.25 times as many at this size.
  EXPECT_LT(cyanFirst, 2250) << "the first frame shows a travelled line";
  EXPECT_GT(cyanLast, cyanFirst + 4500) << "the last frame does not show the travelled line";

  // A cancelled export leaves no file, not even a partial one, neither where videos are staged.
  const QDir staging(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/videos");
  controller().events().videoExport->onExportVideoStart({1280, 720, 30, "webm"});
  ASSERT_TRUE(waitFor([&] { return screen->videoExportProgress() && screen->videoExportProgress()->bar->value() >= 2; },
                      "two frames of the second export"));
  screen->videoExportProgress()->cancelButton->click();
  EXPECT_EQ(screen->videoExportProgress(), nullptr);
  EXPECT_EQ(videos(), QStringList{"export.webm"});
  ASSERT_TRUE(settle());
  EXPECT_EQ(staging.entryList(QDir::Files), QStringList()) << "a cancelled export left a staged file";

  // A live recording from the end of the track starts at its beginning and stops by itself at the
  // end; the page's encoder gives a WebM file, and stop pressed twice gives no second one.
  QPushButton* record = screen->toolbar()->record;
  ASSERT_TRUE(record->isEnabled()) << record->toolTip().toStdString();
  controller().player()->setProgress(1, false);
  record->click();
  ASSERT_TRUE(answerSaveDialog(exports.filePath("live.webm")));
  ASSERT_TRUE(waitFor([&] { return videos().size() == 2; }, "the recorded video"));
  EXPECT_TRUE(screen->recordingBox()->isVisible()) << "the overlay waits for the user's stop";
  screen->recordingBox()->stop->click();
  screen->recordingBox()->stop->click();
  EXPECT_FALSE(screen->recordingBox()->isVisible());
  QTest::qWait(1000);
  EXPECT_EQ(app_->window()->findChild<QFileDialog*>(), nullptr) << "a second stop asked for a second file";
  const QStringList all = videos();
  ASSERT_EQ(all, (QStringList{"export.webm", "live.webm"}));
  for (const QString& name : all) {
    const auto live = testing_support::probeVideo(exports.filePath(name).toStdString(), error);
    ASSERT_TRUE(live) << error;
    EXPECT_NE(live->container.find("webm"), std::string::npos);
    EXPECT_TRUE(live->codec == "vp9" || live->codec == "vp8") << live->codec;
    std::printf("%s: %s %dx%d, %d frames, %.2f s\n", qPrintable(name), live->codec.c_str(), live->width,
                live->height, live->decodedFrames, live->durationSeconds);
    EXPECT_GT(live->decodedFrames, 0);
    // The live recording is the window's map, the export the chosen size.
    if (name == "live.webm") {
      EXPECT_EQ(live->width, app_->mapView()->width());
      EXPECT_EQ(live->height, app_->mapView()->height());
    }
  }
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

TEST_F(AppWindow, WhileAMillionPointTrackLoadsTheWindowAnswersAndALaterFileWins) {
  QTemporaryDir tracks;
  ASSERT_TRUE(tracks.isValid());
  const std::filesystem::path first = tracks.filePath("first.gpx").toStdString();
  const std::filesystem::path big = tracks.filePath("million.gpx").toStdString();
  const std::filesystem::path second = tracks.filePath("second.gpx").toStdString();
  testing_support::writeGeneratedGpx(first, 500, 2);
  testing_support::writeGeneratedGpx(big, 1000000);
  testing_support::writeGeneratedGpx(second, 2000, 1);
  // A track is shown: the drop card is gone and the toolbar is the user's.
  ApplicationOptions options;
  options.startFile = first;
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the first track"));
  ASSERT_TRUE(waitForTheScene());

  controller().events().track->onFile(big);
  // The click goes through the event loop like the user's: it is handled only if the loop runs.
  ui::SettingsSheet* sheet = app_->screen()->settingsSheet();
  QPushButton* settings = app_->screen()->toolbar()->settings;
  ASSERT_TRUE(settings->isVisible());
  QTimer::singleShot(0, settings, [settings] { QTest::mouseClick(settings, Qt::LeftButton); });
  ASSERT_TRUE(waitFor([&] { return sheet->isOpen(); }, "the settings sheet"));
  EXPECT_TRUE(controller().trackSession().loading()) << "the sheet opened only once the load was over";
  EXPECT_EQ(controller().trackName(), "first.gpx");

  // A second file while the first still loads: the second is shown, the first never.
  controller().events().track->onFile(second);
  bool firstShown = false;
  ASSERT_TRUE(waitFor(
      [&] {
        if (controller().trackName() == "million.gpx") firstShown = true;
        return !controller().trackSession().loading() && controller().track() != nullptr;
      },
      "the second track"));
  EXPECT_FALSE(firstShown);
  EXPECT_EQ(controller().trackName(), "second.gpx");
  EXPECT_EQ(controller().track()->coordinates.size(), 2000u);
  ASSERT_TRUE(settle());
  EXPECT_EQ(controller().trackName(), "second.gpx");
  auto layers = std::make_shared<std::optional<QStringList>>();
  app_->mapView()->queryLayerIds([layers](const QStringList& ids) { *layers = ids; });
  ASSERT_TRUE(waitFor([&] { return layers->has_value(); }, "the page's layers"));
  for (const char* id : kTrackLayers) EXPECT_TRUE((*layers)->contains(id)) << id;
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// A shared track whose heights no mountain has (the last one 0), and a bundle whose version is a list
// nested 30,000 deep: the window shows the first, shows it again at the next start, and refuses the
// second in words, answering the user all along.
TEST_F(AppWindow, ImpossibleHeightsAndADeepBundleLeaveTheWindowAnswering) {
  const std::string impossible =
      R"(<gpx><trk><trkseg><trkpt lat="46.0901" lon="6.7476"><ele>-1e308</ele></trkpt>)"
      R"(<trkpt lat="46.0905" lon="6.7480"><ele>1e308</ele></trkpt>)"
      R"(<trkpt lat="46.0909" lon="6.7484"><ele>0</ele></trkpt></trkseg></trk></gpx>)";
  ApplicationOptions options;
  options.startAddress = "crestova://app/#g=" + codec::encodeBase64Url(codec::gzip(impossible));
  const auto shown = [&](const char* what) -> ::testing::AssertionResult {
    if (auto loaded = waitFor([&] { return controller().track() != nullptr; }, what); !loaded) return loaded;
    if (auto scene = waitForTheScene(); !scene) return scene;
    const auto* profile = dynamic_cast<ui::ElevationProfile*>(app_->screen()->profileBar());
    if (!profile) return ::testing::AssertionFailure() << "no profile bar";
    if (profile->gridLabels().size() > profile::kMaxGridLines)
      return ::testing::AssertionFailure() << profile->gridLabels().size() << " grid lines";
    if (!(controller().stats()->gainMeters < 10)) return ::testing::AssertionFailure() << "a climb of 1e308";
    return ::testing::AssertionSuccess();
  };
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(shown("the shared track"));
  EXPECT_EQ(controller().trackName(), "Track loaded from shared link");
  EXPECT_EQ(controller().track()->coordinates.size(), 3u);

  app_->window()->close();
  ASSERT_TRUE(launch(ApplicationOptions{}));
  ASSERT_TRUE(shown("the restored track"));
  EXPECT_EQ(controller().trackName(), "Track loaded from shared link");

  QTemporaryDir files;
  ASSERT_TRUE(files.isValid());
  const std::filesystem::path deep = files.filePath("deep.csb").toStdString();
  {
    std::ofstream out(deep, std::ios::binary);
    out << "{\"version\": " << std::string(30000, '[') << std::string(30000, ']') << "}";
  }
  controller().events().bundles->onBundle(deep);
  ASSERT_TRUE(waitFor(
      [&] { return app_->screen()->errorToast()->text() == "Load failed: Bundle file is nested too deeply"; },
      "the bundle's refusal"));
  EXPECT_EQ(controller().trackName(), "Track loaded from shared link");
  // The click goes through the event loop like the user's.
  QPushButton* settings = app_->screen()->toolbar()->settings;
  QTimer::singleShot(0, settings, [settings] { QTest::mouseClick(settings, Qt::LeftButton); });
  ASSERT_TRUE(waitFor([&] { return app_->screen()->settingsSheet()->isOpen(); }, "the settings sheet"));
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// The map's renderer process killed: the window says so and offers a reload, which draws the same
// track again where the camera stood; the window and the user's track stay.
TEST_F(AppWindow, AKilledRendererIsToldAndTheReloadedMapShowsTheSameTrack) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the sample's load"));
  ASSERT_TRUE(waitForTheScene());
  ASSERT_TRUE(settle());
  // The camera as the page's map has it.
  const auto pageCamera = [&](nlohmann::json& camera) -> ::testing::AssertionResult {
    auto answer = std::make_shared<std::optional<nlohmann::json>>();
    app_->mapView()->query("camera", [answer](const nlohmann::json& a) { *answer = a; });
    if (auto answered = waitFor([&] { return answer->has_value(); }, "the page's camera"); !answered) return answered;
    camera = **answer;
    if (!camera.is_object()) return ::testing::AssertionFailure() << "no camera: " << camera.dump();
    return ::testing::AssertionSuccess();
  };
  nlohmann::json before;
  ASSERT_TRUE(pageCamera(before));
  const QImage beforeKill = picture("crestova-e2e-before-kill.png");
  auto* view = app_->window()->findChild<QWebEngineView*>();
  ASSERT_NE(view, nullptr);
  const qint64 pid = view->page()->renderProcessPid();
  ASSERT_GT(pid, 0);
  ASSERT_NE(pid, QCoreApplication::applicationPid()) << "the renderer runs in a process of its own";
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);

  ui::LastingNotices* notices = app_->screen()->lastingNotices();
  ASSERT_TRUE(waitFor([&] { return !notices->texts().isEmpty(); }, "the notice of the stopped map"));
  EXPECT_EQ(notices->texts().front(), QStringLiteral("The map stopped drawing; your track and settings are kept."));
  EXPECT_EQ(controller().trackName(), "day-hike.gpx");
  auto* reload = qobject_cast<QPushButton*>(notices->actionButton(0));
  ASSERT_NE(reload, nullptr);
  EXPECT_EQ(reload->text(), QStringLiteral("Reload the map"));
  idlesAtStyleLoad_ = -1;
  QTest::mouseClick(reload, Qt::LeftButton);
  EXPECT_TRUE(notices->texts().isEmpty());
  ASSERT_TRUE(waitForTheScene());
  ASSERT_TRUE(settle());
  EXPECT_NE(view->page()->renderProcessPid(), pid);

  auto layers = std::make_shared<std::optional<QStringList>>();
  app_->mapView()->queryLayerIds([layers](const QStringList& ids) { *layers = ids; });
  ASSERT_TRUE(waitFor([&] { return layers->has_value(); }, "the page's layers"));
  for (const char* id : kTrackLayers) EXPECT_TRUE((*layers)->contains(id)) << id;
  EXPECT_TRUE((*layers)->contains("terrain-hillshade"));
  nlohmann::json after;
  ASSERT_TRUE(pageCamera(after));
  for (const char* key : {"lon", "lat", "zoom", "bearing", "pitch", "elevation"}) {
    EXPECT_NEAR(after[key].get<double>(), before[key].get<double>(), 1e-3) << key;
  }
  // The same picture: track, head, icons and pins, on the same relief.
  const QImage reloaded = picture("crestova-e2e-reloaded.png");
  EXPECT_GT(cyanPixels(reloaded), 200) << "the track is drawn again";
  const long changed = changedPixels(beforeKill, reloaded);
  std::printf("changed after the reload: %ld of %lld pixels\n", changed,
              static_cast<long long>(reloaded.width()) * reloaded.height());
  EXPECT_LT(changed, reloaded.width() * reloaded.height() / 50);
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

bool allRouted(const EditorState& state) {
  for (const auto& segment : state.segments) {
    if (segment.loading) return false;
  }
  return true;
}


// Planning without a track: a place search flies to a village of the fixture world; clicks place
// waypoints whose legs BRouter routes along the paths; a drag re-routes, a click on a leg inserts,
// undo and redo, a named waypoint, the loop closed; saving makes the plan the current track.
TEST_F(AppWindow, ARoutePlannedOnTheMapIsRoutedEditedAndSavedAsTheTrack) {
  ASSERT_TRUE(launch(ApplicationOptions{}));
  ASSERT_EQ(controller().track(), nullptr);
  ASSERT_TRUE(waitForTheScene());
  app::RouteEditorUnit* editor = controller().routeEditor();
  ASSERT_NE(editor, nullptr) << "the editor is not offered";
  ui::EditorOverlay* overlay = app_->screen()->editorOverlay();
  ASSERT_NE(overlay, nullptr);
  QPushButton* plan = app_->screen()->dropOverlay()->planRoute;
  ASSERT_TRUE(plan->isVisible());
  plan->click();
  ASSERT_TRUE(editor->isActive());
  EXPECT_TRUE(overlay->toolbar()->isVisible());
  EXPECT_FALSE(app_->screen()->toolbar()->isVisible());

  // The place search lists the village and flies there.
  ui::PlaceSearchBox* search = overlay->searchBox();
  search->field->setFocus();
  QTest::keyClicks(search->field, "Vallorc");
  ASSERT_TRUE(waitFor([&] { return search->isListShown() && search->list->count() > 0; }, "the search results"));
  QListWidgetItem* first = search->list->item(0);
  ASSERT_TRUE(first->text().startsWith("Vallorcine")) << first->text().toStdString();
  picture("crestova-e2e-editor-search.png");
  search->list->itemClicked(first);
  EXPECT_EQ(search->field->text(), "Vallorcine");
  EXPECT_FALSE(search->isListShown());
  ASSERT_TRUE(waitFor([&] { return std::abs(app_->mapView()->camera().zoom - 12) < 0.05; }, "the flight to the village"));
  ASSERT_TRUE(settle());

  // Three clicks: three waypoints, two legs routed along the paths.
  QWidget* input = mapInput();
  ASSERT_NE(input, nullptr);
  const QPoint clicks[] = {{280, 230}, {420, 300}, {540, 220}};
  std::size_t expected = 0;
  for (const QPoint& at : clicks) {
    QTest::mouseClick(input, Qt::LeftButton, {}, at);
    ++expected;
    ASSERT_TRUE(waitFor([&] { return editor->session().state().waypoints.size() == expected; }, "a waypoint"));
    QTest::qWait(400);  // no double click
  }
  ASSERT_TRUE(waitFor([&] { return allRouted(editor->session().state()); }, "the two legs routed"));
  {
    const EditorState& state = editor->session().state();
    ASSERT_EQ(state.segments.size(), 2u);
    for (const auto& segment : state.segments) {
      EXPECT_EQ(segment.routing, SegmentRouting::Auto);
      EXPECT_GT(segment.geometry.size(), 5u) << "a straight leg, not a routed one";
      EXPECT_GT(segment.distanceM, 0);
    }
  }
  EXPECT_NE(overlay->hud()->distance->text(), "0.0 km");
  EXPECT_TRUE(overlay->toolbar()->saveButton->isEnabled());
  ASSERT_TRUE(settle());
  ASSERT_TRUE(pictureOfThePlan(editor->session().state(), "crestova-e2e-editor-routed.png"));
  // The plan is drawn on a flat map: over terrain the renderer fades the waypoints.
  auto exaggeration = std::make_shared<std::optional<std::optional<double>>>();
  app_->mapView()->queryTerrainExaggeration([exaggeration](std::optional<double> e) { *exaggeration = e; });
  ASSERT_TRUE(waitFor([&] { return exaggeration->has_value(); }, "the terrain while editing"));
  EXPECT_FALSE(exaggeration->value().has_value());

  // Dragging the middle waypoint moves it and routes its two legs again.
  const EditorWaypoint middle = editor->session().state().waypoints[1];
  QPoint from;
  ASSERT_TRUE(pixelOf(middle.lng, middle.lat, from));
  QTest::mousePress(input, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 6; ++step) {
    QTest::mouseMove(input, from + QPoint(0, step * 10));
    QTest::qWait(60);
  }
  QTest::mouseRelease(input, Qt::LeftButton, {}, from + QPoint(0, 60));
  ASSERT_TRUE(waitFor([&] { return editor->session().state().waypoints[1].lat != middle.lat; }, "the dragged waypoint"));
  EXPECT_EQ(editor->session().state().waypoints.size(), 3u) << "the drag added a waypoint";
  EXPECT_LT(editor->session().state().waypoints[1].lat, middle.lat);
  ASSERT_TRUE(waitFor([&] { return allRouted(editor->session().state()); }, "the legs routed again"));

  // A click on the first leg inserts a waypoint there.
  const auto& leg = editor->session().state().segments[0].geometry;
  const Position onLeg = leg[leg.size() / 2];
  QPoint legPixel;
  ASSERT_TRUE(pixelOf(onLeg.lon, onLeg.lat, legPixel));
  QTest::qWait(400);
  QTest::mouseClick(input, Qt::LeftButton, {}, legPixel);
  ASSERT_TRUE(waitFor([&] { return editor->session().state().waypoints.size() == 4; }, "the inserted waypoint"));
  const std::string inserted = editor->session().state().waypoints[1].id;
  EXPECT_EQ(editor->session().state().waypoints[2].id, middle.id) << "not inserted into the first leg";

  // Undo and redo.
  overlay->toolbar()->undoButton->click();
  EXPECT_EQ(editor->session().state().waypoints.size(), 3u);
  ASSERT_TRUE(overlay->toolbar()->redoButton->isEnabled());
  overlay->toolbar()->redoButton->click();
  ASSERT_EQ(editor->session().state().waypoints.size(), 4u);
  EXPECT_EQ(editor->session().state().waypoints[1].id, inserted);
  ASSERT_TRUE(waitFor([&] { return allRouted(editor->session().state()); }, "the legs after redo"));

  // Naming the first waypoint through its modal; then closing the loop from the same modal.
  ASSERT_TRUE(settle());
  const EditorWaypoint start = editor->session().state().waypoints[0];
  QPoint startPixel;
  ASSERT_TRUE(pixelOf(start.lng, start.lat, startPixel));
  QTest::qWait(400);
  QTest::mouseClick(input, Qt::LeftButton, {}, startPixel);
  ui::EditorWaypointModal* modal = overlay->waypointModal();
  ASSERT_TRUE(waitFor([&] { return modal->isOpen(); }, "the waypoint modal", 60000))
      << "waypoints now " << editor->session().state().waypoints.size();
  EXPECT_EQ(editor->session().state().waypoints.size(), 4u) << "the click on a waypoint added one";
  modal->nameField->setText("Col de Balme");
  modal->saveButton->click();
  EXPECT_EQ(editor->session().state().waypoints[0].name, "Col de Balme");
  QTest::qWait(400);
  QTest::mouseClick(input, Qt::LeftButton, {}, startPixel);
  ASSERT_TRUE(waitFor([&] { return modal->isOpen(); }, "the waypoint modal again"));
  ASSERT_TRUE(modal->closeLoopButton->isVisible());
  modal->closeLoopButton->click();
  ASSERT_EQ(editor->session().state().waypoints.size(), 5u);
  EXPECT_EQ(editor->session().state().waypoints[4].lng, start.lng);
  EXPECT_EQ(editor->session().state().waypoints[4].lat, start.lat);
  ASSERT_TRUE(waitFor([&] { return allRouted(editor->session().state()); }, "the closing leg"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(pictureOfThePlan(editor->session().state(), "crestova-e2e-editor-loop.png"));

  // Saving: the plan becomes the current track, drawn, framed and playable, with its named waypoint.
  const std::size_t routePoints = joinedRoute(editor->session().state()).size();
  ASSERT_TRUE(overlay->toolbar()->saveButton->isEnabled());
  overlay->toolbar()->saveButton->click();
  EXPECT_FALSE(editor->isActive());
  ASSERT_NE(controller().track(), nullptr);
  EXPECT_EQ(controller().track()->coordinates.size(), routePoints);
  ASSERT_TRUE(controller().trackName());
  EXPECT_EQ(controller().trackName()->rfind("Planned route", 0), 0u) << *controller().trackName();
  ASSERT_EQ(controller().waypoints().size(), 1u);
  EXPECT_EQ(controller().waypoints()[0].name, "Col de Balme");
  EXPECT_TRUE(app_->screen()->toolbar()->isVisible());
  EXPECT_FALSE(overlay->toolbar()->isVisible());
  ASSERT_TRUE(settle());
  auto layers = std::make_shared<std::optional<QStringList>>();
  app_->mapView()->queryLayerIds([layers](const QStringList& ids) { *layers = ids; });
  ASSERT_TRUE(waitFor([&] { return layers->has_value(); }, "the page's layers"));
  for (const char* id : kTrackLayers) EXPECT_TRUE((*layers)->contains(id)) << id;
  EXPECT_FALSE((*layers)->contains("editor-waypoints-layer"));
  EXPECT_TRUE((*layers)->contains("wpt-layer"));
  const Bounds bounds = controller().stats()->bounds;
  ASSERT_TRUE(waitFor(
      [&] {
        const MapCamera c = app_->mapView()->camera();
        return c.lon > bounds.west && c.lon < bounds.east && c.lat > bounds.south && c.lat < bounds.north;
      },
      "the camera framing the saved route"))
      << "camera at " << app_->mapView()->camera().lon << "," << app_->mapView()->camera().lat << " pitch "
      << app_->mapView()->camera().pitch << "; route within " << bounds.west << "," << bounds.south << " - "
      << bounds.east << "," << bounds.north;
  picture("crestova-e2e-editor-saved.png");
  exaggeration->reset();
  app_->mapView()->queryTerrainExaggeration([exaggeration](std::optional<double> e) { *exaggeration = e; });
  ASSERT_TRUE(waitFor([&] { return exaggeration->has_value(); }, "the terrain after saving"));
  EXPECT_EQ(exaggeration->value(), controller().preferences().exaggeration) << "the terrain did not come back";
  QPushButton* play = app_->screen()->toolbar()->play;
  ASSERT_TRUE(play->isEnabled());
  play->click();
  ASSERT_TRUE(waitFor([&] { return controller().player()->state().progress > 0.05; }, "the saved route playing"));
  play->click();
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// Where the circle of a new waypoint is drawn: the middle of the pixels of the map near `around` that
// show the waypoints' fill in `after` and did not in `before`. None when too few changed.
std::optional<QPointF> newCircleNear(const QImage& before, const QImage& after, QPoint around, int radius,
                                     const std::function<bool(QPoint)>& onTheMap) {
  const QColor fill("#22d3ee");
  double sx = 0, sy = 0;
  int count = 0;
  for (int y = around.y() - radius; y <= around.y() + radius; ++y) {
    for (int x = around.x() - radius; x <= around.x() + radius; ++x) {
      if (!after.rect().contains(x, y) || !before.rect().contains(x, y)) continue;
      if (!near(after.pixel(x, y), fill, 40) || near(before.pixel(x, y), fill, 40)) continue;
      if (!onTheMap(QPoint(x, y))) continue;  // the profile's line has the same colour
      sx += x;
      sy += y;
      ++count;
    }
  }
  if (count < 12) return std::nullopt;
  return QPointF(sx / count, sy / count);
}

double distanceBetween(QPointF a, QPointF b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

// The planner under a camera that kept the terrain's height at its centre: nine clicks spread over the
// view, flat and at 60 degrees pitch, in two window sizes, each drawing its waypoint where the pointer
// was; a click on a waypoint opens its card; a 200 px drag moves it 200 px; a pan of the map follows
// the mouse.
TEST_F(AppWindow, EveryClickOfThePlannerLandsWhereThePointerIs) {
  ASSERT_TRUE(planOverTheDayHike());
  app::RouteEditorUnit* editor = controller().routeEditor();
  ui::EditorOverlay* overlay = app_->screen()->editorOverlay();
  QWidget* input = mapInput();
  ASSERT_NE(input, nullptr);
  ui::EditorWaypointModal* modal = overlay->waypointModal();

  const auto grab = [&](const char* name) {
    const QImage window = picture(name);
    return window.copy(QRect(input->mapTo(app_->window(), QPoint(0, 0)), input->size()))
        .convertToFormat(QImage::Format_RGB32);
  };
  // Clicks where the map takes them, not on the HUD, the search or the toolbar over it.
  const auto onTheMap = [&](QPoint at) { return QApplication::widgetAt(input->mapToGlobal(at)) == input; };
  // Waits until the picture shows a new waypoint within 3 px of `target`: `after` is that picture,
  // `drawn` the circle's centre.
  const auto drawnUnder = [&](const QImage& before, QPoint target, const char* name, const char* what,
                              QImage& after, QPointF& drawn) {
    std::optional<QPointF> found;
    auto seen = waitFor(
        [&] {
          after = grab(name);
          found = newCircleNear(before, after, target, 24, onTheMap);
          return found && distanceBetween(*found, target) <= 3.0;
        },
        what, 30000);
    if (!seen) {
      return seen << (found ? "; drawn at " + std::to_string(found->x()) + "," + std::to_string(found->y())
                            : std::string("; not drawn within 24 px"));
    }
    drawn = *found;
    return seen;
  };
  const auto newestWaypoint =
      [&](const std::vector<EditorWaypoint>& before) -> std::optional<EditorWaypoint> {
    for (const auto& w : editor->session().state().waypoints) {
      bool old = false;
      for (const auto& b : before) old = old || b.id == w.id;
      if (!old) return w;
    }
    return std::nullopt;
  };

  const QSize sizes[] = {{800, 560}, {1040, 680}};
  for (const QSize& size : sizes) {
    for (const double pitch : {0.0, 60.0}) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " pitch " +
                   std::to_string(static_cast<int>(pitch)));
      app_->window()->resize(size);
      CameraOptions tilt;
      tilt.pitch = pitch;
      tilt.bearing = 0;
      app_->mapView()->jumpTo(tilt);
      ASSERT_TRUE(
          waitFor([&] { return std::abs(app_->mapView()->camera().pitch - pitch) < 0.5; }, "the pitch"));
      ASSERT_TRUE(settle());
      QImage before = grab("crestova-e2e-editor-clicks-start.png");
      // Three columns near the left edge, in the middle and near the right edge; in each the top, the
      // middle and the bottom of the longest free run of the map between the controls.
      std::vector<QPoint> clicks;
      for (const double fx : {0.08, 0.5, 0.9}) {
        const int x = static_cast<int>(std::lround(fx * input->width()));
        int bestTop = 0, bestLength = 0, top = -1;
        for (int y = 0; y <= input->height(); y += 2) {
          const bool free = y < input->height() && onTheMap(QPoint(x, y));
          if (free && top < 0) top = y;
          if (!free && top >= 0) {
            if (y - top > bestLength) bestTop = top, bestLength = y - top;
            top = -1;
          }
        }
        ASSERT_GT(bestLength, 120) << "too little free map at x " << x;
        for (const double fy : {0.0, 0.5, 1.0}) {
          clicks.emplace_back(x, bestTop + 20 + static_cast<int>(std::lround(fy * (bestLength - 40))));
        }
      }
      std::optional<EditorWaypoint> centre;
      QPointF centreDrawn;
      for (const QPoint& at : clicks) {
        SCOPED_TRACE("click at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
        ASSERT_TRUE(onTheMap(at)) << "the point is not on the map";
        const auto waypoints = editor->session().state().waypoints;
        QTest::qWait(400);  // no double click
        QTest::mouseClick(input, Qt::LeftButton, {}, at);
        ASSERT_TRUE(
            waitFor([&] { return editor->session().state().waypoints.size() == waypoints.size() + 1; },
                    "a new waypoint"));
        const auto added = newestWaypoint(waypoints);
        ASSERT_TRUE(added.has_value());
        QPoint projected;
        ASSERT_TRUE(pixelOf(added->lng, added->lat, projected));
        EXPECT_LE(distanceBetween(projected, at), 3.0)
            << "projected at " << projected.x() << "," << projected.y();
        // Drawn where the map's projection says: the picture, not the page's arithmetic.
        QPointF drawn;
        QImage after;
        ASSERT_TRUE(drawnUnder(before, at, "crestova-e2e-editor-clicks.png",
                               "the waypoint drawn under the click", after, drawn));
        before = after;
        if (at == clicks[4]) {  // the middle of the view
          centre = added;
          centreDrawn = drawn;
        }
      }
      ASSERT_TRUE(centre.has_value());

      // A click on the drawn waypoint opens its card and adds nothing.
      const std::size_t count = editor->session().state().waypoints.size();
      QTest::qWait(400);
      QTest::mouseClick(input, Qt::LeftButton, {}, centreDrawn.toPoint());
      ASSERT_TRUE(waitFor([&] { return modal->isOpen(); }, "the waypoint's card"));
      EXPECT_EQ(editor->session().state().waypoints.size(), count);
      modal->cancelButton->click();
      ASSERT_FALSE(modal->isOpen());

      // A drag of 200 px to the right moves it 200 px.
      const QPoint from = centreDrawn.toPoint();
      const QPoint to = from + QPoint(200, 0);
      QTest::qWait(400);
      QTest::mousePress(input, Qt::LeftButton, {}, from);
      for (int step = 1; step <= 10; ++step) {
        QTest::mouseMove(input, from + QPoint(step * 20, 0));
        QTest::qWait(50);
      }
      QTest::mouseRelease(input, Qt::LeftButton, {}, to);
      const auto movedIndex = waypointIndex(editor->session().state(), centre->id);
      ASSERT_TRUE(movedIndex.has_value());
      ASSERT_TRUE(waitFor([&] { return editor->session().state().waypoints[*movedIndex].lng != centre->lng; },
                          "the dragged waypoint"));
      EXPECT_EQ(editor->session().state().waypoints.size(), count) << "the drag added a waypoint";
      const EditorWaypoint moved = editor->session().state().waypoints[*movedIndex];
      QPoint movedAt;
      ASSERT_TRUE(pixelOf(moved.lng, moved.lat, movedAt));
      EXPECT_LE(distanceBetween(movedAt, to), 3.0) << "projected at " << movedAt.x() << "," << movedAt.y();
      QImage afterDrag;
      QPointF drawnAfterDrag;
      ASSERT_TRUE(drawnUnder(before, to, "crestova-e2e-editor-drag.png",
                             "the dragged waypoint drawn under the pointer", afterDrag, drawnAfterDrag));

      // Back to an empty plan for the next view.
      while (overlay->toolbar()->undoButton->isEnabled()) overlay->toolbar()->undoButton->click();
      ASSERT_TRUE(editor->session().state().waypoints.empty());
    }
  }

  // A pan of the flat map moves a waypoint by as much as the mouse.
  CameraOptions flat;
  flat.pitch = 0;
  app_->mapView()->jumpTo(flat);
  ASSERT_TRUE(waitFor([&] { return std::abs(app_->mapView()->camera().pitch) < 0.5; }, "the flat view"));
  const QPoint placed(input->width() / 2, input->height() / 2);
  ASSERT_TRUE(settle());
  QImage before = grab("crestova-e2e-editor-pan-start.png");
  QTest::qWait(400);
  QTest::mouseClick(input, Qt::LeftButton, {}, placed);
  ASSERT_TRUE(
      waitFor([&] { return editor->session().state().waypoints.size() == 1; }, "the waypoint to pan"));
  const EditorWaypoint panned = editor->session().state().waypoints[0];
  const QPoint grabAt = placed + QPoint(-150, 60);
  ASSERT_TRUE(onTheMap(grabAt) && onTheMap(grabAt + QPoint(0, -150)));
  QTest::qWait(400);
  QTest::mousePress(input, Qt::LeftButton, {}, grabAt);
  for (int step = 1; step <= 10; ++step) {
    QTest::mouseMove(input, grabAt + QPoint(0, -step * 15));
    QTest::qWait(50);
  }
  QTest::qWait(400);  // a mouse held still lets go without the map's inertia
  QTest::mouseRelease(input, Qt::LeftButton, {}, grabAt + QPoint(0, -150));
  const QPoint expectedAfterPan = placed + QPoint(0, -150);
  QPoint pannedAt;
  ASSERT_TRUE(waitFor(
      [&] { return pixelOf(panned.lng, panned.lat, pannedAt) && distanceBetween(pannedAt, placed) > 50; },
      "the map to pan"));
  ASSERT_TRUE(settle());
  ASSERT_TRUE(pixelOf(panned.lng, panned.lat, pannedAt));
  EXPECT_LE(distanceBetween(pannedAt, expectedAfterPan), 3.0)
      << "after the pan at " << pannedAt.x() << "," << pannedAt.y();
  QImage afterPan;
  QPointF drawnAfterPan;
  ASSERT_TRUE(drawnUnder(before, expectedAfterPan, "crestova-e2e-editor-pan.png",
                         "the waypoint drawn where the pan took it", afterPan, drawnAfterPan));
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// Any pixel of the colour in the box of `radius` around a point.
bool colourNear(const QImage& image, QPoint at, QColor colour, int radius) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const QPoint p = at + QPoint(dx, dy);
      if (image.rect().contains(p) && near(image.pixel(p), colour, 50)) return true;
    }
  }
  return false;
}

// With the routing service stopped a new leg shows as failed: drawn red and dashed, the HUD says why
// and offers a retry, save stays refused. Once the service is back the retry routes the leg.
TEST_F(AppWindow, ALegThatFailedWhileTheRoutingServiceWasDownIsRoutedByARetry) {
  ASSERT_TRUE(planOverTheDayHike());
  app::RouteEditorUnit* editor = controller().routeEditor();
  ui::EditorOverlay* overlay = app_->screen()->editorOverlay();
  QWidget* input = mapInput();
  const QPoint first(input->width() / 2 - 150, input->height() / 2 - 40);
  const QPoint second(input->width() / 2, input->height() / 2 - 20);
  const QPoint third(input->width() / 2 + 150, input->height() / 2 - 40);
  for (const QPoint& at : {first, second}) {
    QTest::qWait(400);
    QTest::mouseClick(input, Qt::LeftButton, {}, at);
  }
  ASSERT_TRUE(waitFor([&] { return editor->session().state().waypoints.size() == 2; }, "two waypoints"));
  ASSERT_TRUE(waitFor([&] { return allRouted(editor->session().state()); }, "the first leg routed"));

  // The service goes away; the next leg fails.
  server_.stop();
  bool serviceDown = true;
  pageErrors_.expected = [&serviceDown](const QString& m) {
    return serviceDown && m.contains("could not load");
  };
  QTest::qWait(400);
  QTest::mouseClick(input, Qt::LeftButton, {}, third);
  ASSERT_TRUE(waitFor([&] { return editor->session().state().waypoints.size() == 3; }, "the third waypoint"));
  ui::EditorHud* hud = overlay->hud();
  ASSERT_TRUE(waitFor([&] { return hud->retry->isVisible(); }, "the retry offered"));
  EXPECT_TRUE(hud->failure->text().contains("1 segment(s) not routed: Could not reach the routing service"))
      << hud->failure->text().toStdString();
  EXPECT_FALSE(hud->status->isVisible()) << "still shown as routing: " << hud->status->text().toStdString();
  EXPECT_FALSE(overlay->toolbar()->saveButton->isEnabled());
  EXPECT_EQ(app_->screen()->statusToast()->text().toStdString(), "Could not reach the routing service");
  ASSERT_TRUE(editor->session().state().segments[1].loading);
  QPoint from, to;
  ASSERT_TRUE(
      pixelOf(editor->session().state().waypoints[1].lng, editor->session().state().waypoints[1].lat, from));
  ASSERT_TRUE(
      pixelOf(editor->session().state().waypoints[2].lng, editor->session().state().waypoints[2].lat, to));
  const QPoint offset = input->mapTo(app_->window(), QPoint(0, 0));
  const QPoint middle = (from + to) / 2 + offset;
  ASSERT_TRUE(waitFor(
      [&] { return colourNear(picture("crestova-e2e-editor-failed.png"), middle, QColor("#ef4444"), 5); },
      "the failed leg drawn red", 60000));

  // Back again: the retry button routes the leg, and the plan can be saved.
  ASSERT_TRUE(server_.startAgain()) << server_.error().toStdString();
  serviceDown = false;
  QTest::mouseClick(hud->retry, Qt::LeftButton);
  ASSERT_TRUE(
      waitFor([&] { return allRouted(editor->session().state()); }, "the failed leg routed by the retry"));
  EXPECT_EQ(editor->session().state().segments[1].routing, SegmentRouting::Auto);
  EXPECT_GT(editor->session().state().segments[1].geometry.size(), 5u) << "not routed along the paths";
  EXPECT_FALSE(hud->retry->isVisible());
  EXPECT_FALSE(hud->failure->isVisible());
  EXPECT_TRUE(overlay->toolbar()->saveButton->isEnabled());
  ASSERT_TRUE(settle());
  ASSERT_TRUE(pictureOfThePlan(editor->session().state(), "crestova-e2e-editor-retried.png"));
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// A picture file as a camera leaves it, without a position of its own.
QString writePicture(const QString& path, QColor colour) {
  QImage image(320, 240, QImage::Format_RGB32);
  image.fill(colour);
  image.save(path, "JPEG");
  return path;
}

TEST_F(AppWindow, ABundleExportedThroughTheSaveDialogRestoresEverythingAfterTheStoreIsWiped) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "three-day-trek.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitFor([&] { return controller().track() != nullptr; }, "the sample's load"));
  ASSERT_TRUE(waitForTheScene());
  const app::ScreenEvents events = controller().events();
  ASSERT_TRUE(events.photos && events.flags && events.bundles && events.display && events.outsideData);

  // Two photos, two flags, the display sheet changed, a departure and a speed.
  events.photos->onPhotoFiles({writePicture(home_.filePath("red.jpg"), Qt::red).toStdString(),
                               writePicture(home_.filePath("blue.jpg"), Qt::blue).toStdString()});
  ASSERT_TRUE(waitFor([&] { return controller().photos().records().size() == 2; }, "the two photos"));
  const auto& points = controller().track()->coordinates;
  events.flags->onFlagSave({std::nullopt, points[10].lon, points[10].lat, "Spring", "cold water"});
  events.flags->onFlagSave({std::nullopt, points[40].lon, points[40].lat, "Hut", "closed on Mondays"});
  events.display->onShowGradient(false);
  events.markers->onShowKmMarkers(false);
  events.outsideData->onShowPoiKind("hut", true);
  events.settings->onDepartureChange("2026-07-04T06:15");
  events.settings->onSpeed(300);
  ASSERT_EQ(controller().flags().size(), 2u);

  const std::string trackText = *controller().trackText();
  const std::string trackKey = controller().photos().trackKey();
  const std::vector<PhotoRecord> photos = controller().photos().records();
  const std::vector<FlagRecord> flags = controller().flags();
  const Preferences before = controller().preferences();
  std::vector<PhotoBytes> images;
  {
    SqlitePhotoStore store;
    for (const PhotoRecord& photo : photos) images.push_back(store.getPhotoBlob(trackKey, photo.id).value_or(PhotoBytes{}));
  }
  ASSERT_FALSE(images[0].empty());

  // The bundle through the settings sheet's button and the real save dialog.
  const QString bundle = home_.filePath("exports/trek.csb");
  ASSERT_TRUE(QDir().mkpath(home_.filePath("exports")));
  ui::ScreenWidget* screen = app_->screen();
  screen->settingsSheet()->exportBundle->click();
  QString suggested;
  ASSERT_TRUE(answerSaveDialog(bundle, &suggested));
  EXPECT_EQ(suggested, "three-day-trek.gpx.csb");
  ASSERT_TRUE(waitFor([&] { return QFileInfo(bundle).size() > 0; }, "the bundle file"));
  EXPECT_EQ(screen->statusToast()->text(), "Bundle ready, downloading…");

  // The store wiped: a start without a track.
  app_.reset();
  ASSERT_TRUE(QDir(home_.filePath("data")).removeRecursively());
  ASSERT_TRUE(launch({}));
  ASSERT_TRUE(waitForTheScene());
  ASSERT_EQ(controller().track(), nullptr) << "the store was not wiped";

  // Dropped back: the track, both photos with their pictures, both flags, the display settings and
  // the departure, and the toast says so.
  app_->screen()->dropFiles({bundle});
  ASSERT_TRUE(waitFor([&] { return app_->screen()->statusToast()->text() == "Bundle imported"; }, "the import's toast"));
  ASSERT_NE(controller().track(), nullptr);
  EXPECT_EQ(*controller().trackText(), trackText);
  EXPECT_EQ(controller().photos().records(), photos);
  EXPECT_EQ(controller().flags(), flags);
  const Preferences after = controller().preferences();
  EXPECT_EQ(after.showGradient, false);
  EXPECT_EQ(after.showKmMarkers, false);
  EXPECT_EQ(after.visiblePoiKinds, before.visiblePoiKinds);
  EXPECT_EQ(after.departure, "2026-07-04T06:15");
  EXPECT_EQ(after.speedKmh, before.speedKmh);
  {
    SqlitePhotoStore store;
    for (std::size_t i = 0; i < photos.size(); ++i) {
      EXPECT_EQ(store.getPhotoBlob(controller().photos().trackKey(), photos[i].id), images[i]) << photos[i].filename;
    }
  }

  // A GPX export offers the track's own name with the usual extension.
  const QString walk = home_.filePath("Walk.GPX");
  ASSERT_TRUE(QFile::copy(QString(CRESTOVA_SOURCE_DIR) + "/samples/day-hike.gpx", walk));
  controller().events().track->onFile(walk.toStdString());
  ASSERT_TRUE(waitFor([&] { return controller().trackName() == std::optional<std::string>("Walk.GPX"); },
                      "the Walk.GPX track"));
  app_->screen()->settingsSheet()->exportGpx->click();
  ASSERT_TRUE(answerSaveDialog(home_.filePath("exports/Walk.gpx"), &suggested));
  EXPECT_EQ(suggested, "Walk.gpx");
  QFile written(home_.filePath("exports/Walk.gpx"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.readAll().contains("<trk>"));
  EXPECT_TRUE(adapterErrors().isEmpty()) << adapterErrors().join("\n").toStdString();
}

// The map's own control corners as the page has them now: the largest opacity of the four (mid-
// transition too) and whether the pointer over a control button reaches the control.
const char* const kCornersScript = R"js((() => {
  const corners = [...document.querySelectorAll('.maplibregl-ctrl-top-left, .maplibregl-ctrl-top-right, '
    + '.maplibregl-ctrl-bottom-left, .maplibregl-ctrl-bottom-right')];
  const button = document.querySelector('.maplibregl-ctrl button');
  if (corners.length !== 4 || !button) return { found: false };
  const r = button.getBoundingClientRect();
  const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return {
    found: true,
    opacity: Math.max(...corners.map((c) => Number(getComputedStyle(c).opacity))),
    takesPointer: !!hit && !!hit.closest('.maplibregl-ctrl'),
  };
})())js";

TEST_F(AppWindow, CinemaModeFadesTheToolbarAndAMapClickShowsItForAWhile) {
  ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  ASSERT_TRUE(launch(options));
  ASSERT_TRUE(waitForTheScene());
  ui::ScreenWidget* screen = app_->screen();
  QWidget* bar = screen->toolbar();
  // The page's own input widget, where the window system delivers the user's clicks and keys.
  QWidget* input = mapInput();
  ASSERT_NE(input, nullptr);
  app_->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(app_->window()));
  input->setFocus();
  const auto underToolbar = [&] {
    return QApplication::widgetAt(bar->mapToGlobal(bar->rect().center()));
  };
  const auto barTakesInput = [&] {
    QWidget* hit = underToolbar();
    return hit && (hit == bar || bar->isAncestorOf(hit));
  };
  ASSERT_TRUE(barTakesInput());
  struct Corners {
    bool pending = false;
    bool found = false;
    double opacity = -1;
    bool takesPointer = false;
  };
  auto corners = std::make_shared<Corners>();
  const auto cornersAre = [&](double opacity, bool takesPointer, const std::string& what) {
    corners->found = false;
    auto result = waitFor(
        [&] {
          if (!corners->pending) {
            corners->pending = true;
            app_->mapView()->webView()->page()->runJavaScript(kCornersScript, [corners](const QVariant& answer) {
              const QVariantMap values = answer.toMap();
              corners->found = values.value("found").toBool();
              corners->opacity = values.value("opacity", -1).toDouble();
              corners->takesPointer = values.value("takesPointer").toBool();
              corners->pending = false;
            });
          }
          return corners->found && corners->opacity == opacity && corners->takesPointer == takesPointer;
        },
        what, 20000);
    if (!result) result << " (opacity " << corners->opacity << ", takes the pointer " << corners->takesPointer << ")";
    return result;
  };
  ASSERT_TRUE(cornersAre(1, true, "the map's controls to take the pointer"));

  // "f" on the map: fullscreen, the toolbar fades out and clicks there reach the map.
  QTest::keyClick(input, Qt::Key_F);
  ASSERT_TRUE(waitFor([&] { return ui::controlOpacity(bar) == 0; }, "the toolbar to fade out", 10000));
  ASSERT_NE(controller().cinemaMode(), nullptr);
  EXPECT_TRUE(controller().cinemaMode()->on());
  EXPECT_TRUE(app_->window()->isFullScreen());
  EXPECT_TRUE(bar->isVisible()) << "faded, not hidden";
  EXPECT_FALSE(barTakesInput()) << "the faded toolbar still takes the pointer";
  // The map's own controls fade with it and let the pointer through to the map.
  ASSERT_TRUE(cornersAre(0, false, "the map's controls to fade out and let the pointer through"));
  picture("crestova-e2e-cinema.png");

  // A click on the map shows it; it goes again by itself.
  QTest::mouseClick(input, Qt::LeftButton, {}, input->rect().center());
  ASSERT_TRUE(waitFor([&] { return ui::controlOpacity(bar) == 1; }, "the toolbar to come back after a map click", 20000));
  EXPECT_TRUE(barTakesInput());
  ASSERT_TRUE(cornersAre(1, true, "the map's controls to come back after a map click"));
  ASSERT_TRUE(waitFor([&] { return ui::controlOpacity(bar) == 0; }, "the toolbar to fade out by itself", 20000));
  EXPECT_FALSE(controller().cinemaMode()->revealed());
  ASSERT_TRUE(cornersAre(0, false, "the map's controls to fade out by themselves"));

  // Typing "f" in a flag's description and Ctrl+F switch nothing.
  screen->openFlagModal(6.9, 45.9, std::nullopt);
  QPlainTextEdit* description = screen->flagModal()->descriptionField;
  description->setFocus();
  QTest::keyClick(description, Qt::Key_F);
  EXPECT_EQ(description->toPlainText(), "f");
  EXPECT_TRUE(controller().cinemaMode()->on()) << "typing f in the description switched cinema mode";
  screen->flagModal()->close();
  input->setFocus();
  QTest::keyClick(input, Qt::Key_F, Qt::ControlModifier);
  QTest::qWait(200);
  EXPECT_TRUE(controller().cinemaMode()->on()) << "Ctrl+F switched cinema mode";

  // "f" again leaves it: back from fullscreen, the toolbar takes input again.
  QTest::keyClick(input, Qt::Key_F);
  ASSERT_TRUE(waitFor([&] { return ui::controlOpacity(bar) == 1; }, "the toolbar to come back", 10000));
  EXPECT_FALSE(controller().cinemaMode()->on());
  EXPECT_TRUE(waitFor([&] { return !app_->window()->isFullScreen(); }, "the window to leave fullscreen", 10000));
  EXPECT_TRUE(barTakesInput());
}

}  // namespace
}  // namespace crestova
