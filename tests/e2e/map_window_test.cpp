// The real map window under Xvfb against the fixture server: terrain, hillshade and style
// switches as the user sees them. The pictures are kept under /tmp for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <optional>

#include "map/map_view.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "platform/tile_cache_lookup.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

// Software GL: the first frame with terrain can take minutes. Limits only, nothing timed.
constexpr int kLimitMs = 4 * 60 * 1000;

struct Relief {
  double spread = 0;   // standard deviation of brightness
  double texture = 0;  // mean brightness step between neighbouring pixels
};

// Over the map below the controls and above the attribution.
Relief reliefOf(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const int top = 80, bottom = image.height() - 40;
  double sum = 0, sumSquares = 0, steps = 0;
  long count = 0, stepCount = 0;
  std::vector<double> previous(image.width(), -1);
  for (int y = top; y < bottom; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    double left = -1;
    for (int x = 0; x < image.width(); ++x) {
      const double l = 0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]);
      sum += l;
      sumSquares += l * l;
      ++count;
      if (left >= 0) {
        steps += std::abs(l - left);
        ++stepCount;
      }
      if (previous[x] >= 0) {
        steps += std::abs(l - previous[x]);
        ++stepCount;
      }
      left = previous[x] = l;
    }
  }
  const double mean = sum / count;
  return {std::sqrt(std::max(0.0, sumSquares / count - mean * mean)), steps / stepCount};
}

class MapWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning()) << server_.error().toStdString();
    hosts_ = ServiceHosts::underBase(server_.baseUrl().toStdString());
    lookup_ =
        std::make_unique<TileCacheLookup>(network_, cacheDir_.filePath("crestova-tiles-v1.sqlite"), hosts_);

    window_.setWindowTitle("Crestova");
    window_.setMinimumSize(800, 560);
    window_.resize(800, 560);
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    map_ = new MapView(*lookup_, hosts_, &window_);
    layout->addWidget(map_);

    // What the controller does on every style load.
    QObject::connect(map_, &MapView::styleLoaded, map_, [this] {
      ++styleLoads_;
      map_->applyTerrain(exaggeration_, map_->styleId());
    });
    QObject::connect(map_, &MapView::scriptError, map_, [this](const QString& m) { errors_ << m; });
    QObject::connect(map_, &MapView::failed, map_, [this](const QString& m) { errors_ << "FAILED " + m; });
  }

  void TearDown() override {
    for (const QString& e : errors_.mid(0, 20)) std::printf("page: %s\n", qPrintable(e));
  }

  // Waits until the map has loaded and drawn everything sent so far; returns its layers then.
  QStringList settle() {
    bool drawn = false;
    map_->whenIdle([&] { drawn = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawn; }, kLimitMs)) << "the map never became idle";
    QStringList layers;
    bool answered = false;
    map_->queryLayerIds([&](const QStringList& ids) {
      layers = ids;
      answered = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, kLimitMs)) << "no answer from the page";
    return layers;
  }

  void switchStyle(const std::string& styleId) {
    const int loads = styleLoads_;
    map_->setStyle(styleId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return styleLoads_ > loads; }, kLimitMs)) << styleId;
  }

  std::optional<double> elevationAt(double lon, double lat) {
    std::optional<double> value;
    bool answered = false;
    map_->queryTerrainElevation(lon, lat, [&](std::optional<double> v) {
      value = v;
      answered = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, kLimitMs));
    return value;
  }

  // Height of the ground in metres from the Terrarium tile at zoom 12, as the player's terrain
  // sampler reads it.
  double groundHeight(double lon, double lat) {
    const int z = 12;
    const double n = std::pow(2.0, z);
    const double fx = (lon + 180.0) / 360.0 * n;
    const double phi = lat * M_PI / 180.0;
    const double fy = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0 * n;
    HttpRequest request;
    request.url = hosts_.terrain + "/terrarium/" + std::to_string(z) + "/" + std::to_string(int(fx)) + "/" +
                  std::to_string(int(fy)) + ".png";
    std::optional<HttpResponse> answer;
    network_.send(request, [&](const HttpResponse& r) { answer = r; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kLimitMs));
    QImage tile;
    if (!answer || !answer->ok() ||
        !tile.loadFromData(reinterpret_cast<const uchar*>(answer->body.data()), int(answer->body.size()))) {
      ADD_FAILURE() << "no terrain tile " << request.url;
      return 0;
    }
    const QRgb p = tile.pixel(int((fx - int(fx)) * tile.width()), int((fy - int(fy)) * tile.height()));
    return qRed(p) * 256.0 + qGreen(p) + qBlue(p) / 256.0 - 32768.0;
  }

  // Over the synthetic range, looking across it, the centre on the (exaggerated) ground as the
  // player's camera puts it: the centre is not clamped to the terrain. Returns the layers drawn.
  QStringList lookAtTheRange() {
    CameraOptions camera;
    camera.lon = 6.85;
    camera.lat = 45.90;
    camera.zoom = 11.5;
    camera.pitch = 60;
    camera.bearing = 20;
    const double ground = groundHeight(*camera.lon, *camera.lat);
    EXPECT_GT(ground, 500.0);  // inside the synthetic range
    camera.elevation = ground * exaggeration_;
    map_->jumpTo(camera);
    const QStringList layers = settle();
    // The map's own terrain agrees with the tiles (exaggeration included).
    const auto rendered = elevationAt(*camera.lon, *camera.lat);
    EXPECT_TRUE(rendered.has_value());
    EXPECT_NEAR(rendered.value_or(0), *camera.elevation, 0.1 * *camera.elevation);
    return layers;
  }

  std::optional<double> exaggeration() {
    std::optional<double> value;
    bool answered = false;
    map_->queryTerrainExaggeration([&](std::optional<double> v) {
      value = v;
      answered = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, kLimitMs));
    return value;
  }

  Relief snapshot(const QString& name) {
    const QImage picture = window_.grab().toImage();
    const QString path = QDir::temp().filePath("crestova-e2e-map-" + name + ".png");
    picture.save(path);
    const Relief relief = reliefOf(picture);
    std::printf("%s: %dx%d spread %.1f texture %.2f -> %s\n", qPrintable(name), picture.width(),
                picture.height(), relief.spread, relief.texture, qPrintable(path));
    return relief;
  }

  FixtureServer server_;
  ServiceHosts hosts_;
  QTemporaryDir cacheDir_;
  QtHttpClient network_{nullptr, QString()};
  std::unique_ptr<TileCacheLookup> lookup_;
  QWidget window_;
  MapView* map_ = nullptr;
  double exaggeration_ = 1.6;
  int styleLoads_ = 0;
  QStringList errors_;
};

TEST_F(MapWindow, TerrainAndHillshadeFollowTheStyleAndTheExaggeration) {
  map_->createMap("liberty", "en");
  window_.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return styleLoads_ > 0; }, kLimitMs)) << "the first style never loaded";
  EXPECT_EQ(window_.size(), QSize(800, 560));

  QStringList layers = lookAtTheRange();
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  EXPECT_EQ(layers.last(), "terrain-hillshade");  // above every layer of the style
  EXPECT_EQ(exaggeration(), 1.6);
  const Relief liberty = snapshot("liberty");
  // A flat, unshaded map measured spread 10 and texture 0.1 here; the shaded relief 37 and 3.5.
  EXPECT_GT(liberty.spread, 15.0);
  EXPECT_GT(liberty.texture, 1.0);

  // Another hillshade style with a flatter relief: still exactly one hillshade. (Much stronger
  // relief would need the player's camera lift: this fixed camera would sit inside a summit.)
  exaggeration_ = 1.2;
  map_->updateTerrainExaggeration(exaggeration_);
  switchStyle("dark");
  layers = lookAtTheRange();
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  EXPECT_EQ(exaggeration(), 1.2);
  const Relief dark = snapshot("dark");
  EXPECT_GT(dark.spread, 12.0);
  EXPECT_GT(dark.texture, 1.0);

  // Applying the terrain again on the same style adds nothing.
  map_->applyTerrain(exaggeration_, "dark");
  map_->updateTerrainExaggeration(2.0);
  layers = settle();
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  EXPECT_EQ(exaggeration(), 2.0);

  // Positron has no hillshade; the terrain stays.
  switchStyle("positron");
  layers = lookAtTheRange();
  EXPECT_EQ(layers.count("terrain-hillshade"), 0);
  EXPECT_EQ(exaggeration(), 1.2);
  snapshot("positron");

  // And back: the hillshade returns.
  switchStyle("bright");
  layers = lookAtTheRange();
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  const Relief bright = snapshot("bright");
  EXPECT_GT(bright.spread, 15.0);
  EXPECT_GT(bright.texture, 1.0);
}

}  // namespace
}  // namespace crestova
