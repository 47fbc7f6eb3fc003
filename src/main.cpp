// Crestova's window: for now the map fills it; the controller will take over the wiring.
#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "map/map_view.h"
#include "platform/qt_http_client.h"
#include "platform/tile_cache.h"
#include "platform/tile_cache_lookup.h"
#include "scene/base_styles.h"
#include "scene/terrain_layers.h"
#include "services/service_hosts.h"

namespace {

// Qt ends the process on fatal errors (no display, no platform plugin); say why in plain words
// and leave with a failure status instead of aborting.
void reportFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "%s\n", qPrintable(message));
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "Crestova cannot start.\n");
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(reportFatal);
  crestova::MapView::registerUrlScheme();
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  QApplication::setApplicationName("Crestova");
  QApplication::setApplicationVersion("0.1.0");
  QApplication::setOrganizationDomain("crestova.app");
  QGuiApplication::setDesktopFileName("app.crestova.Crestova");

  const auto hosts = crestova::ServiceHosts::fromEnvironment();
  crestova::QtHttpClient network(&app, crestova::QtHttpClient::defaultCacheDir());
  crestova::TileCacheLookup http(network, crestova::TileCache::defaultPath(), hosts);

  QWidget window;
  window.setWindowTitle("Crestova");
  window.resize(1280, 800);
  window.setMinimumSize(800, 560);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* map = new crestova::MapView(http, hosts, &window);
  layout->addWidget(map);

  QObject::connect(map, &crestova::MapView::failed, &app, [](const QString& message) {
    std::fprintf(stderr, "Crestova cannot show the map: %s\n", qPrintable(message));
    QApplication::exit(EXIT_FAILURE);
  });
  QObject::connect(map, &crestova::MapView::styleLoaded, map,
                   [map] { map->applyTerrain(crestova::kDefaultTerrainExaggeration, map->styleId()); });

  const std::string language = QLocale::system().name().left(2).toStdString();
  map->createMap(crestova::kDefaultStyleId, language);
  window.show();
  return app.exec();
}
