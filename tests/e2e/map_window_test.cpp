// The real map window under Xvfb against the fixture server: terrain, hillshade and style
// switches as the user sees them. The pictures are kept under /tmp for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

#include "e2e/relief.h"
#include "e2e/window_test.h"
#include "map/map_view.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "platform/tile_cache_lookup.h"

namespace crestova {
namespace {

using testing_support::FixtureServer;
using testing_support::Relief;
using testing_support::reliefOf;

// Between the map and its tiles: passes every request on until told to hold the terrain tiles' requests,
// which then wait unanswered until fail() fails them (and every later one) as an unreachable network.
class TerrainGate : public HttpClient {
 public:
  TerrainGate(HttpClient& inner, std::string terrainBase) : inner_(inner), terrain_(std::move(terrainBase)) {}

  HttpRequestId send(const HttpRequest& request, std::function<void(const HttpResponse&)> done) override {
    const HttpRequestId id = nextId_++;
    if (mode_ != Mode::Pass && request.url.rfind(terrain_, 0) == 0) {
      if (mode_ == Mode::Hold) {
        held_.emplace(id, std::move(done));
      } else {
        answerLater(std::move(done), HttpOutcome::NetworkError);
      }
      return id;
    }
    passed_[id] = inner_.send(request, std::move(done));
    return id;
  }

  void cancel(HttpRequestId id) override {
    if (auto it = held_.find(id); it != held_.end()) {
      answerLater(std::move(it->second), HttpOutcome::Cancelled);
      held_.erase(it);
    } else if (auto passed = passed_.find(id); passed != passed_.end()) {
      inner_.cancel(passed->second);
    }
  }

  void hold() { mode_ = Mode::Hold; }
  std::size_t held() const { return held_.size(); }
  void fail() {
    mode_ = Mode::Fail;
    for (auto& [id, done] : held_) answerLater(std::move(done), HttpOutcome::NetworkError);
    held_.clear();
  }

 private:
  enum class Mode { Pass, Hold, Fail };
  static void answerLater(std::function<void(const HttpResponse&)> done, HttpOutcome outcome) {
    QTimer::singleShot(0, [done = std::move(done), outcome] {
      HttpResponse response;
      response.outcome = outcome;
      response.error = "unreachable";
      done(response);
    });
  }

  HttpClient& inner_;
  std::string terrain_;
  Mode mode_ = Mode::Pass;
  HttpRequestId nextId_ = 1;
  std::unordered_map<HttpRequestId, std::function<void(const HttpResponse&)>> held_;
  std::unordered_map<HttpRequestId, HttpRequestId> passed_;
};

class MapWindow : public testing_support::WindowTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.isRunning()) << server_.error().toStdString();
    hosts_ = ServiceHosts::underBase(server_.baseUrl().toStdString());
    lookup_ =
        std::make_unique<TileCacheLookup>(network_, cacheDir_.filePath("crestova-tiles-v1.sqlite"), hosts_);
    gate_ = std::make_unique<TerrainGate>(*lookup_, hosts_.terrain);

    window_.setWindowTitle("Crestova");
    window_.setMinimumSize(800, 560);
    window_.resize(800, 560);
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    map_ = new MapView(*gate_, hosts_, &window_);
    layout->addWidget(map_);

    // What the controller does on every style load.
    QObject::connect(map_, &MapView::styleLoaded, map_, [this] {
      ++styleLoads_;
      map_->applyTerrain(exaggeration_, map_->styleId());
    });
    pageErrors_.watch(map_);
  }

  // Waits until the map has loaded and drawn everything sent so far; gives its layers then. The
  // answers may come after a failed wait, so they write into state that outlives the call.
  [[nodiscard]] ::testing::AssertionResult settle(QStringList& layers) {
    struct Fence {
      bool drawn = false;
      bool answered = false;
      QStringList layers;
    };
    auto fence = std::make_shared<Fence>();
    map_->whenIdle([fence] { fence->drawn = true; });
    if (auto idle = waitForMap([&] { return fence->drawn; }, "the map to become idle", *map_); !idle)
      return idle;
    map_->queryLayerIds([fence](const QStringList& ids) {
      fence->layers = ids;
      fence->answered = true;
    });
    if (auto answer = waitFor([&] { return fence->answered; }, "the page's layers"); !answer) return answer;
    layers = fence->layers;
    return ::testing::AssertionSuccess();
  }

  [[nodiscard]] ::testing::AssertionResult switchStyle(const std::string& styleId) {
    const int loads = styleLoads_;
    map_->setStyle(styleId);
    return waitFor([&] { return styleLoads_ > loads; }, "the style " + styleId + " to load");
  }

  // A query the page answers later into `value`.
  template <typename Query>
  [[nodiscard]] ::testing::AssertionResult ask(Query query, std::optional<double>& value,
                                               const std::string& what) {
    struct Answer {
      bool given = false;
      std::optional<double> value;
    };
    auto answer = std::make_shared<Answer>();
    query([answer](std::optional<double> v) {
      answer->value = v;
      answer->given = true;
    });
    if (auto given = waitFor([&] { return answer->given; }, what); !given) return given;
    value = answer->value;
    return ::testing::AssertionSuccess();
  }

  [[nodiscard]] ::testing::AssertionResult elevationAt(double lon, double lat, std::optional<double>& value) {
    return ask([&](auto done) { map_->queryTerrainElevation(lon, lat, std::move(done)); }, value,
               "the map's terrain elevation");
  }

  // Height of the ground in metres from the Terrarium tile at zoom 12, as the player's terrain
  // sampler reads it.
  [[nodiscard]] ::testing::AssertionResult groundHeight(double lon, double lat, double& height) {
    const int z = 12;
    const double n = std::pow(2.0, z);
    const double fx = (lon + 180.0) / 360.0 * n;
    const double phi = lat * M_PI / 180.0;
    const double fy = (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / M_PI) / 2.0 * n;
    HttpRequest request;
    request.url = hosts_.terrain + "/terrarium/" + std::to_string(z) + "/" + std::to_string(int(fx)) + "/" +
                  std::to_string(int(fy)) + ".png";
    auto answer = std::make_shared<std::optional<HttpResponse>>();
    network_.send(request, [answer](const HttpResponse& r) { *answer = r; });
    if (auto got = waitFor([&] { return answer->has_value(); }, "the terrain tile " + request.url); !got) {
      return got;
    }
    const HttpResponse& response = **answer;
    QImage tile;
    if (!response.ok() ||
        !tile.loadFromData(reinterpret_cast<const uchar*>(response.body.data()), int(response.body.size()))) {
      return ::testing::AssertionFailure() << "no terrain tile " << request.url;
    }
    const QRgb p = tile.pixel(int((fx - int(fx)) * tile.width()), int((fy - int(fy)) * tile.height()));
    height = qRed(p) * 256.0 + qGreen(p) + qBlue(p) / 256.0 - 32768.0;
    return ::testing::AssertionSuccess();
  }

  // Over the synthetic range, looking across it, the centre on the (exaggerated) ground as the
  // player's camera puts it: the centre is not clamped to the terrain. Gives the layers drawn.
  [[nodiscard]] ::testing::AssertionResult lookAtTheRange(QStringList& layers) {
    CameraOptions camera;
    camera.lon = 6.85;
    camera.lat = 45.90;
    camera.zoom = 11.5;
    camera.pitch = 60;
    camera.bearing = 20;
    double ground = 0;
    if (auto read = groundHeight(*camera.lon, *camera.lat, ground); !read) return read;
    EXPECT_GT(ground, 500.0);  // inside the synthetic range
    camera.elevation = ground * exaggeration_;
    map_->jumpTo(camera);
    if (auto settled = settle(layers); !settled) return settled;
    // The map's own terrain agrees with the tiles (exaggeration included).
    std::optional<double> rendered;
    if (auto asked = elevationAt(*camera.lon, *camera.lat, rendered); !asked) return asked;
    EXPECT_TRUE(rendered.has_value());
    EXPECT_NEAR(rendered.value_or(0), *camera.elevation, 0.1 * *camera.elevation);
    return ::testing::AssertionSuccess();
  }

  // The liberty map shown and settled over the range.
  [[nodiscard]] ::testing::AssertionResult openOverTheRange(QStringList& layers) {
    map_->createMap("liberty", "en");
    window_.show();
    if (auto loaded = waitFor([&] { return styleLoads_ > 0; }, "the first style load"); !loaded)
      return loaded;
    return lookAtTheRange(layers);
  }

  [[nodiscard]] ::testing::AssertionResult exaggeration(std::optional<double>& value) {
    return ask([&](auto done) { map_->queryTerrainExaggeration(std::move(done)); }, value,
               "the terrain's exaggeration");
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
  std::unique_ptr<TerrainGate> gate_;
  QWidget window_;
  MapView* map_ = nullptr;
  double exaggeration_ = 1.6;
  int styleLoads_ = 0;
};

TEST_F(MapWindow, TerrainAndHillshadeFollowTheStyleAndTheExaggeration) {
  map_->createMap("liberty", "en");
  window_.show();
  ASSERT_TRUE(waitFor([&] { return styleLoads_ > 0; }, "the first style load"));
  EXPECT_EQ(window_.size(), QSize(800, 560));

  QStringList layers;
  std::optional<double> factor;
  ASSERT_TRUE(lookAtTheRange(layers));
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  EXPECT_EQ(layers.last(), "terrain-hillshade");  // above every layer of the style
  ASSERT_TRUE(exaggeration(factor));
  EXPECT_EQ(factor, 1.6);
  const Relief liberty = snapshot("liberty");
  // A flat, unshaded map measured spread 10 and texture 0.1 here; the shaded relief 37 and 3.5.
  EXPECT_GT(liberty.spread, 15.0);
  EXPECT_GT(liberty.texture, 1.0);

  // Another hillshade style with a flatter relief: still exactly one hillshade. (Much stronger
  // relief would need the player's camera lift: this fixed camera would sit inside a summit.)
  exaggeration_ = 1.2;
  map_->updateTerrainExaggeration(exaggeration_);
  ASSERT_TRUE(switchStyle("dark"));
  ASSERT_TRUE(lookAtTheRange(layers));
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  ASSERT_TRUE(exaggeration(factor));
  EXPECT_EQ(factor, 1.2);
  const Relief dark = snapshot("dark");
  EXPECT_GT(dark.spread, 12.0);
  EXPECT_GT(dark.texture, 1.0);

  // Applying the terrain again on the same style adds nothing.
  map_->applyTerrain(exaggeration_, "dark");
  map_->updateTerrainExaggeration(2.0);
  ASSERT_TRUE(settle(layers));
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  ASSERT_TRUE(exaggeration(factor));
  EXPECT_EQ(factor, 2.0);

  // Positron has no hillshade; the terrain stays.
  ASSERT_TRUE(switchStyle("positron"));
  ASSERT_TRUE(lookAtTheRange(layers));
  EXPECT_EQ(layers.count("terrain-hillshade"), 0);
  ASSERT_TRUE(exaggeration(factor));
  EXPECT_EQ(factor, 1.2);
  snapshot("positron");

  // And back: the hillshade returns.
  ASSERT_TRUE(switchStyle("bright"));
  ASSERT_TRUE(lookAtTheRange(layers));
  EXPECT_EQ(layers.count("terrain-hillshade"), 1);
  const Relief bright = snapshot("bright");
  EXPECT_GT(bright.spread, 15.0);
  EXPECT_GT(bright.texture, 1.0);
}

// A resize of the map tells the application of no move: the camera stayed, and such a report can
// arrive after a jump the application has sent since, which it would take for the user going back.
TEST_F(MapWindow, AResizeReportsNoMoveWhileACameraMoveIsReported) {
  QStringList layers;
  ASSERT_TRUE(openOverTheRange(layers));
  int moves = 0;
  QObject::connect(map_, &MapView::moveEnd, map_, [&moves] { ++moves; });

  for (const QSize size : {QSize(1000, 700), QSize(800, 560)}) {
    window_.resize(size);
    ASSERT_TRUE(waitFor([&] { return map_->size() == size; }, "the window's new size"));
    ASSERT_TRUE(settle(layers));
  }
  EXPECT_EQ(moves, 0) << "a resize was reported as a move";

  const MapCamera before = map_->camera();
  CameraOptions camera;
  camera.lon = before.lon + 0.01;
  camera.lat = before.lat;
  camera.zoom = before.zoom;
  map_->jumpTo(camera);
  ASSERT_TRUE(waitFor([&] { return moves > 0; }, "the move's report"));
  EXPECT_NEAR(map_->camera().lon, before.lon + 0.01, 1e-6);
}

// Tiles that fail are settled as loaded ones are: a map whose last loads are failures still becomes
// idle. MapLibre draws again only when something loads, and so did not notice that nothing was left
// to wait for; the map then never said idle (the offline start's terrain beyond the prepared area).
TEST_F(MapWindow, AMapWhoseLastTilesFailStillBecomesIdle) {
  QStringList layers;
  ASSERT_TRUE(openOverTheRange(layers));
  int idles = 0;
  QObject::connect(map_, &MapView::idle, map_, [&idles] { ++idles; });
  pageErrors_.expected = [](const QString& message) {
    return QUrl::fromPercentEncoding(message.toUtf8()).contains("/terrain/terrarium/");
  };

  // Elsewhere, with the terrain unanswered: the map draws what it has and stops drawing.
  gate_->hold();
  CameraOptions camera;
  camera.lon = 7.4;
  camera.lat = 45.6;
  camera.zoom = 11.5;
  map_->jumpTo(camera);
  ASSERT_TRUE(waitFor([&] { return gate_->held() > 0; }, "the new place's terrain requests"));
  QImage before = window_.grab().toImage();
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(300);
    QImage now = window_.grab().toImage();
    if (now == before) break;
    before = std::move(now);
  }
  const int idlesBefore = idles;
  EXPECT_EQ(idlesBefore, 0) << "idle with its terrain still loading";

  // The terrain fails, as it does offline beyond what was prepared: nothing more to wait for.
  gate_->fail();
  EXPECT_TRUE(waitForMap([&] { return idles > idlesBefore; }, "the idle after the failed terrain", *map_));
}

}  // namespace
}  // namespace crestova
