// Measures the application's start: the same window and map as src/main.cpp, run until the map's
// first "idle", then prints how long that took and leaves. Used by bench/startup_idle.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

#include "map/map_view.h"
#include "platform/qt_http_client.h"
#include "platform/tile_cache.h"
#include "platform/tile_cache_lookup.h"
#include "scene/base_styles.h"
#include "scene/terrain_layers.h"

// Connects handlers to the map's signals, then creates the map and lets the event loop run until
// one of them ends it. The exit status tells the outcomes apart: 0 for an idle map, 1 for a
// reported failure, 2 for the time limit. The handlers share the clock and the style's time by
// reference, so both must outlive the loop.
int main(int argc, char** argv) {
  QElapsedTimer clock;
  clock.start();
  crestova::MapView::registerUrlScheme();
  QApplication app(argc, argv);
  QApplication::setApplicationName("Crestova");

  QTemporaryDir dir;  // a cold start: no HTTP cache, no offline tiles
  const auto hosts = crestova::ServiceHosts::fromEnvironment();
  crestova::QtHttpClient network(&app, dir.filePath("http"));
  // Destruction runs in reverse: the window takes the map with it before the lookup and client it
  // was given go, and the directory goes last.
  crestova::TileCacheLookup http(network, dir.filePath("crestova-tiles-v1.sqlite"), hosts);

  QWidget window;
  window.setWindowTitle("Crestova");
  window.resize(1280, 800);
  window.setMinimumSize(800, 560);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* map = new crestova::MapView(http, hosts, &window);
  layout->addWidget(map);

  // Negative means no style has loaded yet, since 0 ms is a possible reading; an idle before any
  // style load prints -1.
  qint64 styleLoadedAt = -1;
  QObject::connect(map, &crestova::MapView::styleLoaded, map, [&] {
    if (styleLoadedAt < 0) styleLoadedAt = clock.elapsed();
    map->applyTerrain(crestova::kDefaultTerrainExaggeration, map->styleId());
  });
  QObject::connect(map, &crestova::MapView::idle, &app, [&] {
    std::printf("style.load after %lld ms\nfirst idle after %lld ms\nGL renderer: %s\n",
                static_cast<long long>(styleLoadedAt), static_cast<long long>(clock.elapsed()),
                qPrintable(map->glRenderer()));
    std::fflush(stdout);
    QApplication::exit(0);
  });
  QObject::connect(map, &crestova::MapView::failed, &app, [](const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    QApplication::exit(1);
  });
  QTimer::singleShot(15 * 60 * 1000, &app, [] {
    std::fprintf(stderr, "no idle within 15 minutes\n");
    QApplication::exit(2);
  });

  // Comes after the connections, so no signal is missed.
  map->createMap(crestova::kDefaultStyleId, "en");
  window.show();
  return app.exec();
}
