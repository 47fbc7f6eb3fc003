// Crestova's window. Arguments: a track file to open, or a share link (an address with "#g=").
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "map/map_view.h"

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

  crestova::Application application(crestova::startOptionsFromArguments(QApplication::arguments()));
  QObject::connect(&application, &crestova::Application::mapFailed, &app, [](const QString& message) {
    std::fprintf(stderr, "Crestova cannot show the map: %s\n", qPrintable(message));
    QApplication::exit(EXIT_FAILURE);
  });
  application.start();
  return app.exec();
}
