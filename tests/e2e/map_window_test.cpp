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

#include "map/map_view.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "platform/tile_cache_lookup.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;

// Software GL: the first frame with terrain can take minutes. Limits only, nothing timed.
constexpr int kLimitMs = 8 * 60 * 1000;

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
    QObject::connect(map_, &MapView::idle, map_, [this] { ++idles_; });
    QObject::connect(map_, &MapView::scriptError, map_, [this](const QString& m) { errors_ << m; });
    QObject::connect(map_, &MapView::failed, map_, [this](const QString& m) { errors_ << "FAILED " + m; });
  }

  void TearDown() override {
    for (const QString& e : errors_.mid(0, 20)) std::printf("page: %s\n", qPrintable(e));
  }

  // Waits until the page has run every command sent so far and the map has rendered the result.
  QStringList settle() {
    QStringList layers;
    bool answered = false;
    int idlesAtFence = 0;
    map_->queryLayerIds([&](const QStringList& ids) {
      layers = ids;
      answered = true;
      idlesAtFence = idles_;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, kLimitMs)) << "no answer from the page";
    EXPECT_TRUE(QTest::qWaitFor([&] { return idles_ > idlesAtFence; }, kLimitMs))
        << "the map never became idle";
    return layers;
  }

  void switchStyle(const std::string& styleId) {
    const int loads = styleLoads_;
    map_->setStyle(styleId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return styleLoads_ > loads; }, kLimitMs)) << styleId;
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
    const QString path = QDir::temp().filePath("crestova-e2e-" + name + ".png");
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
  int idles_ = 0;
  QStringList errors_;
};

TEST_F(MapWindow, TerrainAndHillshadeFollowTheStyleAndTheExaggeration) {
  map_->createMap("liberty", "en");
  window_.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return styleLoads_ > 0; }, kLimitMs)) << "the first style never loaded";
  EXPECT_EQ(window_.size(), QSize(800, 560));

  // Over the synthetic range, looking across it.
  CameraOptions camera;
  camera.lon = 6.85;
  camera.lat = 45.90;
  camera.zoom = 11.5;
  camera.pitch = 60;
  camera.bearing = 20;
  map_->jumpTo(camera);
  QStringList layers = settle();
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  EXPECT_EQ(layers.last(), "terrain-hillshade");  // above every layer of the style
  EXPECT_EQ(exaggeration(), 1.6);
  const Relief liberty = snapshot("liberty");
  EXPECT_GT(liberty.spread, 12.0);
  EXPECT_GT(liberty.texture, 1.0);

  // Another hillshade style with a stronger relief: still exactly one hillshade.
  exaggeration_ = 2.5;
  map_->updateTerrainExaggeration(exaggeration_);
  switchStyle("dark");
  layers = settle();
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  EXPECT_EQ(exaggeration(), 2.5);
  const Relief dark = snapshot("dark");
  EXPECT_GT(dark.spread, 8.0);
  EXPECT_GT(dark.texture, 1.0);

  // Applying the terrain again on the same style adds nothing.
  map_->applyTerrain(exaggeration_, "dark");
  map_->updateTerrainExaggeration(2.0);
  layers = settle();
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  EXPECT_EQ(exaggeration(), 2.0);

  // Positron has no hillshade; the terrain stays.
  switchStyle("positron");
  layers = settle();
  EXPECT_EQ(layers.count("terrain-hillshade"), 0);
  EXPECT_EQ(exaggeration(), 2.5);
  snapshot("positron");

  // And back: the hillshade returns.
  switchStyle("bright");
  layers = settle();
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  const Relief bright = snapshot("bright");
  EXPECT_GT(bright.spread, 12.0);
}

}  // namespace
}  // namespace crestova
