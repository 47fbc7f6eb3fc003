// The elevation profile bar, drawn offscreen: flat tracks, the grid, scrubbing, markers and their
// popup, and what a new track leaves of the previous one.

#include "ui/elevation_profile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <functional>
#include <numbers>

#include "core/profile/time_zone.h"
#include "i18n/translate.h"
#include "profile/elevation_grid.h"
#include "profile/sun_markers.h"
#include "track/iso_time.h"
#include "track/track_reader.h"
#include "track/track_stats.h"
#include "ui/elevation_profile_marker_button.h"
#include "ui/map_popup.h"
#include "ui/style_class.h"
#include "ui/theme.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

constexpr double kLat = 46.0;
constexpr double kLon0 = 11.0;

double lonFor(double metres) {
  return metres / (6371008.8 * std::cos(kLat * std::numbers::pi / 180.0)) * 180.0 / std::numbers::pi;
}

// n points over `length` metres eastwards.
Track straightTrack(int n, double length, const std::function<std::optional<double>(int)>& elevation) {
  Track track;
  for (int i = 0; i < n; ++i) {
    track.coordinates.push_back({kLon0 + lonFor(length) * i / std::max(1, n - 1), kLat, elevation(i)});
  }
  return track;
}

// The bar inside a window over a map, as the screen holds it (wide layout: at most 880 px wide, 92 px
// high, centred, its bottom 102 px above the window's).
struct BarFixture {
  explicit BarFixture(int windowWidth = 920) {
    i18n::setCurrentLanguage("en");
    window.resize(windowWidth, 420);
    const int width = std::min(880, windowWidth - 36);
    bar = new ElevationProfile({}, &window);
    bar->setGeometry((windowWidth - width) / 2, 420 - 102 - 92, width, 92);
    window.show();
  }
  // The bar alone, drawn over black.
  QImage image() const {
    QImage image(bar->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    bar->render(&image, {}, {}, QWidget::DrawChildren);
    return image;
  }

  testing::MapStandIn window;
  ElevationProfile* bar = nullptr;
};

bool isAccent(QRgb c) { return qGreen(c) > 150 && qBlue(c) > 170 && qRed(c) < 130; }
bool isWarm(QRgb c) { return qRed(c) > 180 && qBlue(c) < 140; }  // heart rate, sun marks

// Rows of a column where the elevation line's colour shows.
std::vector<int> accentRows(const QImage& image, int x) {
  std::vector<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    if (isAccent(image.pixel(x, y))) rows.push_back(y);
  }
  return rows;
}

void sendMouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

TEST(ElevationProfileTest, ARangeOfOneMetreIsFlatAtMidHeightWithoutGrid) {
  BarFixture f;
  f.bar->setTrack(straightTrack(200, 8000, [](int i) { return i % 2 ? 1501.0 : 1500.0; }));
  f.bar->setProgress(0.5);
  EXPECT_TRUE(f.bar->gridLabels().isEmpty());
  EXPECT_EQ(f.bar->currentLabel(), QStringLiteral("4.0 km"));  // no elevation in the label

  const QImage image = f.image();
  const QRectF area = f.bar->drawingArea();
  const double midHeight = area.top() + 0.53 * area.height();
  for (int x : {static_cast<int>(area.left()) + 30, f.bar->width() / 4, f.bar->width() * 3 / 4}) {
    const auto rows = accentRows(image, x);
    ASSERT_FALSE(rows.empty()) << x;
    EXPECT_NEAR(rows.front(), midHeight, 1.5) << x;
    EXPECT_LE(rows.back() - rows.front(), 2) << x;  // one thin line, whatever the stretch
  }
}

TEST(ElevationProfileTest, GridFromFiftyMetresInStepsOfTwentyFive) {
  BarFixture f;
  const auto twoLevels = [](double low, double high) {
    return straightTrack(3, 1000, [=](int i) { return i == 1 ? high : low; });
  };
  f.bar->setTrack(twoLevels(1000, 1049));
  EXPECT_TRUE(f.bar->gridLabels().isEmpty());
  f.bar->setTrack(twoLevels(1000, 1050));
  EXPECT_EQ(f.bar->gridLabels(), (QStringList{QStringLiteral("1025 m"), QStringLiteral("1050 m")}));
  // The 1025 m line is drawn dashed across the chart at mid-height.
  const QImage image = f.image();
  const QRectF area = f.bar->drawingArea();
  const int y = static_cast<int>(std::floor(area.top() + 0.53 * area.height()));
  int lit = 0;
  for (int x = static_cast<int>(area.left()) + 60; x < static_cast<int>(area.right()) - 4; ++x) {
    if (qGray(image.pixel(x, y)) > 70) ++lit;
  }
  const int span = static_cast<int>(area.width()) - 64;
  EXPECT_GT(lit, span / 3);  // 3 on, 3 off
  EXPECT_LT(lit, span * 2 / 3);
}

TEST(ElevationProfileTest, HeightsFarBeyondAnyMountainGiveAFewGridLines) {
  BarFixture f;
  const std::string impossible =
      R"(<gpx><trk><trkseg><trkpt lat="46" lon="11"><ele>-1e308</ele></trkpt>)"
      R"(<trkpt lat="46" lon="11.01"><ele>1e308</ele></trkpt><trkpt lat="46" lon="11.02"><ele>0</ele></trkpt>)"
      R"(</trkseg></trk></gpx>)";
  f.bar->setTrack(readTrackText(impossible, "impossible.gpx").track);
  EXPECT_TRUE(f.bar->gridLabels().isEmpty());
  // Handed over directly, bypassing the reader.
  for (const double high : {1e12, 1e308}) {
    f.bar->setTrack(straightTrack(3, 1000, [=](int i) { return i == 1 ? high : 0.0; }));
    EXPECT_LE(f.bar->gridLabels().size(), profile::kMaxGridLines) << high;
  }
}

TEST(ElevationProfileTest, PressingAtTheEdgesReportsZeroAndOneAndTheCursorWaits) {
  BarFixture f;
  f.bar->setTrack(straightTrack(100, 5000, [](int i) { return 1000.0 + i; }));
  f.bar->setProgress(0.25);
  std::vector<double> reports;
  f.bar->onScrub([&](double fraction) { reports.push_back(fraction); });
  const QRectF area = f.bar->drawingArea();
  const double y = f.bar->height() / 2.0;

  sendMouse(f.bar, QEvent::MouseButtonPress, {area.left(), y}, Qt::LeftButton);
  sendMouse(f.bar, QEvent::MouseButtonRelease, {area.left(), y}, Qt::NoButton);
  sendMouse(f.bar, QEvent::MouseButtonPress, {area.right(), y}, Qt::LeftButton);
  // Dragging beyond the bar stays clamped; the middle is a half.
  sendMouse(f.bar, QEvent::MouseMove, {area.right() + 300, y}, Qt::LeftButton);
  sendMouse(f.bar, QEvent::MouseMove, {area.center().x(), y}, Qt::LeftButton);
  sendMouse(f.bar, QEvent::MouseMove, {-40, y}, Qt::LeftButton);
  sendMouse(f.bar, QEvent::MouseButtonRelease, {-40, y}, Qt::NoButton);
  // After the release, moves report nothing.
  sendMouse(f.bar, QEvent::MouseMove, {area.center().x(), y}, Qt::NoButton);
  ASSERT_EQ(reports.size(), 5u);
  EXPECT_EQ(reports[0], 0.0);
  EXPECT_EQ(reports[1], 1.0);
  EXPECT_EQ(reports[2], 1.0);
  EXPECT_NEAR(reports[3], 0.5, 1e-9);
  EXPECT_EQ(reports[4], 0.0);
  // The cursor moves only when told.
  ASSERT_TRUE(f.bar->cursor());
  EXPECT_DOUBLE_EQ(f.bar->cursor()->fraction, 0.25);
}

ProfileMarker markerAt(double along, double north, std::string kind, std::string name,
                       std::optional<double> elevation = std::nullopt) {
  return {{kLon0 + lonFor(along), kLat + north / 111000.0}, std::move(kind), std::move(name), elevation};
}

TEST(ElevationProfileTest, MarkerButtonsOpenTheProvidersCard) {
  BarFixture f;
  f.bar->setTrack(straightTrack(101, 10000, [](int i) { return 1000.0 + 10 * i; }));
  f.bar->setPois({markerAt(5000, 100, "peak", "Gipfel"), markerAt(2000, 600, "hut", "Too far"),
                  markerAt(8000, 0, "hut", "Hütte <b>", 1777.0)});
  const auto buttons = f.bar->markerButtons();
  ASSERT_EQ(buttons.size(), 2);
  EXPECT_EQ(buttons[0]->accessibleName(), QStringLiteral("Gipfel"));
  EXPECT_EQ(buttons[1]->accessibleName(), QStringLiteral("Hütte <b>"));
  // Centred on the marker's x in the drawing area, standing above its point.
  const QRectF area = f.bar->drawingArea();
  EXPECT_NEAR(buttons[0]->geometry().center().x(), area.left() + (4 + 0.5 * 992) / 1000 * area.width(), 1.5);
  const double pointY = area.top() + f.bar->shownMarkers()[0].point.y / 100 * area.height();
  EXPECT_NEAR(buttons[0]->geometry().bottom() + 1 - 2, pointY - 6, 1.0);

  std::vector<ProfileMarker> asked;
  std::vector<double> scrubs;
  f.bar->onScrub([&](double fraction) { scrubs.push_back(fraction); });
  f.bar->onPoiClick([&](const ProfileMarker& marker) -> std::optional<app::PopupCard> {
    asked.push_back(marker);
    if (marker.kind == "hut") return std::nullopt;  // nothing to show: no popup
    app::PopupCard card;
    card.kindLabel = "Summit";
    card.title = marker.name;
    return card;
  });
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  EXPECT_EQ(f.bar->popup(), nullptr);
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].name, "Gipfel");
  ASSERT_TRUE(asked[1].elevation);  // the track's elevation under the summit
  EXPECT_NEAR(*asked[1].elevation, 1500, 2);
  // Pressing a marker also scrubs to it.
  ASSERT_EQ(scrubs.size(), 2u);
  EXPECT_NEAR(scrubs[1], 0.5, 0.01);

  MapPopup* popup = f.bar->popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->parentWidget(), &f.window);  // above the bar, not clipped by it
  EXPECT_EQ(popup->geometry().bottom() + 1, f.bar->y() - 12);
  EXPECT_NEAR(popup->geometry().center().x(), f.bar->x() + buttons[0]->geometry().center().x(), 1.5);
  EXPECT_EQ(popup->closeButton()->accessibleName(), QStringLiteral("close"));
  QStringList texts;
  for (QLabel* label : popup->findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains(QStringLiteral("Gipfel")));

  // A new track closes it.
  f.bar->setTrack(straightTrack(11, 1000, [](int) { return 900.0; }));
  EXPECT_EQ(f.bar->popup(), nullptr);
  EXPECT_FALSE(popup->isVisible());
}

TEST(ElevationProfileTest, AMarkerAtTheTopCentreStaysBelowTheCurrentPositionLabel) {
  BarFixture f;
  // The summit in the middle, at the top of the chart: its pictogram stands where the label is.
  f.bar->setTrack(
      straightTrack(101, 10000, [](int i) { return 1000.0 + 1000.0 * (1 - std::abs(i - 50) / 50.0); }));
  f.bar->setProgress(0.5);
  f.bar->setPois({markerAt(5000, 0, "peak", "Gipfel")});
  ASSERT_EQ(f.bar->markerButtons().size(), 1);
  auto* pill = f.bar->findChild<QWidget*>(QStringLiteral("elevCurrent"));
  ASSERT_NE(pill, nullptr);
  ASSERT_TRUE(pill->isVisible());
  const QRect button = f.bar->markerButtons().front()->geometry();
  ASSERT_TRUE(pill->geometry().intersects(button)) << "the case needs the two to overlap";
  // Later children are drawn above earlier ones.
  const QObjectList children = f.bar->children();
  EXPECT_GT(children.indexOf(pill), children.indexOf(f.bar->markerButtons().front()));
  // A new position keeps it on top.
  f.bar->setProgress(0.25);
  EXPECT_EQ(f.bar->children().indexOf(pill), f.bar->children().size() - 1);
  // A one-point track hides it with the cursor.
  Track one;
  one.coordinates.push_back({kLon0, kLat, 1000.0});
  f.bar->setTrack(one);
  EXPECT_FALSE(pill->isVisible());
}

// In the application the window holds the screen, and the screen holds the theme's style sheet: the card
// stands in the screen, so its close button wears the theme (dark, with its light cross) rather than
// the platform's light default, on which the cross cannot be seen.
TEST(ElevationProfileTest, TheCardStandsInTheStyledScreenAndItsCloseButtonIsDark) {
  i18n::setCurrentLanguage("en");
  QWidget window;
  window.resize(920, 420);
  auto* screen = new QWidget(&window);
  screen->setGeometry(0, 0, 920, 420);
  screen->setStyleSheet(theme::styleSheet());
  auto* bar = new ElevationProfile({}, screen);
  bar->setGeometry(20, 226, 880, 92);
  window.show();
  bar->setTrack(straightTrack(101, 10000, [](int i) { return 1000.0 + 10 * i; }));
  bar->setPois({markerAt(5000, 100, "peak", "Gipfel")});
  bar->onPoiClick([](const ProfileMarker& marker) -> std::optional<app::PopupCard> {
    app::PopupCard card;
    card.kindLabel = "Summit";
    card.title = marker.name;
    return card;
  });
  ASSERT_EQ(bar->markerButtons().size(), 1);
  QTest::mouseClick(bar->markerButtons().front(), Qt::LeftButton);
  MapPopup* popup = bar->popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->parentWidget(), screen);
  const QImage image = popup->grab().toImage();
  const QRect close = popup->closeButton()->geometry();
  // Beside the cross, inside the button.
  const QColor background = image.pixelColor(close.left() + 3, close.center().y());
  EXPECT_LT(background.lightness(), 110) << background.name().toStdString();
}

// A link of a marker's card reaches the handler with its target.
TEST(ElevationProfileTest, ACardsLinkReachesTheLinkHandler) {
  BarFixture f;
  f.bar->setTrack(straightTrack(101, 10000, [](int i) { return 1000.0 + 10 * i; }));
  f.bar->setPois({markerAt(5000, 0, "hut", "Refuge")});
  f.bar->onPoiClick([](const ProfileMarker&) {
    app::PopupCard card;
    card.title = "Refuge";
    card.links.push_back({"Open in OpenStreetMap", "https://www.openstreetmap.org/node/1"});
    return std::optional<app::PopupCard>(card);
  });
  std::vector<std::string> targets;
  f.bar->onPopupLink([&](const std::string& target) { targets.push_back(target); });
  f.bar->openPopupFor(0);
  ASSERT_NE(f.bar->popup(), nullptr);
  const auto links = f.bar->popup()->findChildren<QPushButton*>();
  QPushButton* link = nullptr;
  for (auto* button : links) {
    if (button->text() == "Open in OpenStreetMap") link = button;
  }
  ASSERT_NE(link, nullptr);
  link->click();
  EXPECT_EQ(targets, std::vector<std::string>{"https://www.openstreetmap.org/node/1"});
}

TEST(ElevationProfileTest, DraggingFromAMarkerScrubsWithoutOpeningItsPopup) {
  BarFixture f;
  f.bar->setTrack(straightTrack(101, 10000, [](int i) { return 1000.0 + 10 * i; }));
  f.bar->setPois({markerAt(5000, 0, "peak", "Gipfel")});
  int cards = 0;
  f.bar->onPoiClick([&](const ProfileMarker&) -> std::optional<app::PopupCard> {
    ++cards;
    return app::PopupCard{};
  });
  std::vector<double> scrubs;
  f.bar->onScrub([&](double fraction) { scrubs.push_back(fraction); });
  auto* button = f.bar->markerButtons().front();
  const QPoint centre = button->rect().center();
  sendMouse(button, QEvent::MouseButtonPress, centre, Qt::LeftButton);
  sendMouse(button, QEvent::MouseMove, centre + QPoint(200, 0), Qt::LeftButton);
  sendMouse(button, QEvent::MouseMove, centre, Qt::LeftButton);
  sendMouse(button, QEvent::MouseButtonRelease, centre, Qt::NoButton);
  EXPECT_EQ(cards, 0);
  ASSERT_EQ(scrubs.size(), 3u);
  EXPECT_GT(scrubs[1], scrubs[0]);
}

TEST(ElevationProfileTest, AOnePointTrackLeavesNothingOfThePreviousOne) {
  BarFixture f;
  Track full = straightTrack(300, 12000, [](int i) { return 1200.0 + 800 * std::sin(i / 40.0); });
  full.heartRates = SensorSeries(300);
  for (int i = 0; i < 300; ++i) (*full.heartRates)[i] = 110.0 + i % 40;
  f.bar->setTrack(full);
  f.bar->setPois({markerAt(3000, 0, "hut", "Hütte"), markerAt(9000, 0, "peak", "Gipfel")});
  f.bar->setSunMarkers({{SunMarker::Kind::Sunrise, 2000, 0}, {SunMarker::Kind::Sunset, 10000, 0}});
  f.bar->onPoiClick([](const ProfileMarker&) { return std::optional<app::PopupCard>(app::PopupCard{}); });
  f.bar->setProgress(0.5);
  f.bar->openPopupFor(0);
  ASSERT_FALSE(f.bar->gridLabels().isEmpty());
  ASSERT_EQ(f.bar->markerButtons().size(), 2);
  ASSERT_EQ(f.bar->sunLabels().size(), 2);
  ASSERT_FALSE(f.bar->heartRateLine().empty());
  ASSERT_NE(f.bar->popup(), nullptr);
  const QImage before = f.image();

  f.bar->setTrack(straightTrack(1, 0, [](int) { return 2000.0; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  f.bar->setProgress(0.7);  // nothing to move along

  EXPECT_TRUE(f.bar->gridLabels().isEmpty());
  EXPECT_TRUE(f.bar->markerButtons().isEmpty());
  EXPECT_TRUE(f.bar->findChildren<ElevationProfileMarkerButton*>().isEmpty());
  EXPECT_TRUE(f.bar->sunLabels().isEmpty());
  EXPECT_TRUE(f.bar->elevationLine().points.empty());
  EXPECT_TRUE(f.bar->heartRateLine().empty());
  EXPECT_TRUE(f.bar->currentLabel().isEmpty());
  EXPECT_EQ(f.bar->popup(), nullptr);
  EXPECT_EQ(f.bar->startLabel(), QStringLiteral("0 km"));
  EXPECT_EQ(f.bar->endLabel(), QStringLiteral("0.0 km"));

  // Nothing coloured is drawn any more: no line, fill, heart rate, sun marks or cursor.
  const auto coloured = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += isAccent(image.pixel(x, y)) || isWarm(image.pixel(x, y));
    }
    return n;
  };
  EXPECT_GT(coloured(before), 500);
  EXPECT_EQ(coloured(f.image()), 0);
}

TEST(ElevationProfileTest, TheViewsVisibilityIsTheHiddenClass) {
  BarFixture f;
  app::ProfileView& view = *f.bar;
  view.setVisible(false);
  EXPECT_TRUE(hasStyleClass(f.bar, QStringLiteral("hidden")));
  EXPECT_FALSE(f.bar->isVisible());
  view.setVisible(true);
  EXPECT_FALSE(hasStyleClass(f.bar, QStringLiteral("hidden")));
  EXPECT_TRUE(f.bar->isVisible());
  // Qt's own hide() leaves the class alone: the screen hides the bar without a track that way.
  f.bar->hide();
  EXPECT_FALSE(hasStyleClass(f.bar, QStringLiteral("hidden")));
}

// In the screen, the view's visibility and the screen's rules meet: the screen has the last word.
TEST(ElevationProfileTest, InTheScreenTheSettingAndTheTrackBothDecide) {
  testing::ScreenFixture f(1280, 800);
  auto* bar = new ElevationProfile();
  f.screen->setProfileBar(bar);
  app::ProfileView& view = *bar;
  view.setVisible(true);
  EXPECT_FALSE(bar->isVisible());  // no track yet
  f.screen->setFileLoaded(true);
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->geometry(), QRect((1280 - 880) / 2, 800 - 102 - 92, 880, 92));
  view.setVisible(false);
  EXPECT_FALSE(bar->isVisible());
  f.screen->setEditorActive(true);
  EXPECT_TRUE(bar->isVisible());
  f.screen->setEditorActive(false);
  view.setVisible(true);
  EXPECT_TRUE(bar->isVisible());
  f.screen->setFileLoaded(false);
  EXPECT_FALSE(bar->isVisible());
}

// The sample trek in a 1280 px window, with the sun marks of a slow walk (45 km in 45 hours: two
// sunrises, two sunsets), its waypoints and the cursor part way. Set CRESTOVA_PROFILE_PNG to a file name to
// keep the picture.
TEST(ElevationProfileTest, RendersTheThreeDayTrek) {
  crestova::testing::ScopedTimeZone zone(crestova::testing::kCentralEuropeZone);
  BarFixture f(1280);
  const auto file = readTrackFile(CRESTOVA_SOURCE_DIR "/samples/three-day-trek.gpx");
  f.bar->setTrack(file.track);
  const auto cum = cumulativeDistances(file.track.coordinates);
  const auto departure = parseIsoTimeMs("2024-08-06T05:00");
  ASSERT_TRUE(departure);
  f.bar->setSunMarkers(computeSunMarkers(file.track.coordinates, cum, *departure, 1.0));
  std::vector<ProfileMarker> markers;
  for (const auto& w : file.waypoints) {
    markers.push_back({{w.position.lon, w.position.lat}, "waypoint", w.name.value_or(""), w.ele});
  }
  f.bar->setPois(markers);
  f.bar->setProgress(0.42);

  EXPECT_FALSE(f.bar->gridLabels().isEmpty());
  EXPECT_EQ(f.bar->sunLabels().size(), 4);
  EXPECT_FALSE(f.bar->markerButtons().isEmpty());
  EXPECT_FALSE(f.bar->currentLabel().isEmpty());
  const QImage image = f.window.grab().toImage();
  if (const QByteArray out = qgetenv("CRESTOVA_PROFILE_PNG"); !out.isEmpty()) {
    const QString name = QString::fromLocal8Bit(out);
    image.save(name);
    // The bar alone in two halves, three times larger, to look at the details.
    const QImage bar = image.copy(f.bar->geometry().adjusted(-4, -30, 4, 4));
    const int half = bar.width() / 2;
    bar.copy(0, 0, half, bar.height()).scaled(half * 3, bar.height() * 3).save(name + ".left.png");
    bar.copy(half, 0, half, bar.height()).scaled(half * 3, bar.height() * 3).save(name + ".right.png");
  }
}

}  // namespace
}  // namespace crestova::ui
