// Measures the load of a big track in the whole application: starts it against the fixture
// server, waits for the scene, opens the track as a dropped file would, and prints the time until
// the track is drawn and the longest stall of the event loop meanwhile (a 10 ms timer that records
// its largest gap), overall, until the track is current and after (while the page draws it). Used by
// bench/big_track_load.sh; the peak memory is measured around it.
//   crestova_load_probe FILE.gpx
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/application.h"
#include "app/controller.h"
#include "map/map_view.h"
#include "support/temporary_home.h"

namespace {

// The process's peak resident memory so far, in MB (VmHWM): where the peak falls in the load.
long peakResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.gpx\n", argv[0]);
    return 2;
  }
  const std::filesystem::path file = argv[1];
  crestova::MapView::registerUrlScheme();
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Crestova");

  QTemporaryDir home;
  crestova::testing_support::useTemporaryHome(home);

  crestova::Application app(crestova::ApplicationOptions{});
  app.start();
  app.window()->resize(800, 560);
  crestova::MapView* map = app.mapView();

  QElapsedTimer clock;
  QTimer ticks;
  ticks.setInterval(10);
  qint64 lastTick = 0, longestStall = 0, stallWhileLoading = 0, stallAfterLoaded = 0, loadStarted = 0, loadedAt = -1;
  long peakBeforeLoad = 0, peakWhenLoaded = 0;
  bool drawnAsked = false, started = false;
  const std::string name = file.filename().string();

  QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
    const qint64 now = clock.elapsed();
    longestStall = std::max(longestStall, now - lastTick);
    if (drawnAsked) stallAfterLoaded = std::max(stallAfterLoaded, now - lastTick);
    lastTick = now;
    crestova::app::Controller* controller = app.controller();
    if (drawnAsked || !controller->track() || controller->trackName() != name) return;
    drawnAsked = true;
    loadedAt = now;
    stallWhileLoading = longestStall;
    peakWhenLoaded = peakResidentMb();
    // Answered at the first idle after everything sent so far has been run by the page.
    app.mapView()->whenIdle([&] {
      const qint64 drawn = clock.elapsed();
      longestStall = std::max(longestStall, drawn - lastTick);
      stallAfterLoaded = std::max(stallAfterLoaded, drawn - lastTick);
      std::printf("points %zu\nloaded (current in the controller) after %lld ms\ndrawn after %lld ms\n"
                  "longest event-loop stall %lld ms (until loaded %lld ms, after %lld ms)\n",
                  app.controller()->track()->coordinates.size(), static_cast<long long>(loadedAt - loadStarted),
                  static_cast<long long>(drawn - loadStarted), static_cast<long long>(longestStall),
                  static_cast<long long>(stallWhileLoading), static_cast<long long>(stallAfterLoaded));
      std::printf("peak resident memory (this process) %ld MB before the load, %ld MB when loaded, %ld MB when drawn\n",
                  peakBeforeLoad, peakWhenLoaded, peakResidentMb());
      std::fflush(stdout);
      QApplication::exit(0);
    });
  });

  QObject::connect(map, &crestova::MapView::idle, &app, [&] {
    if (started) return;
    started = true;
    peakBeforeLoad = peakResidentMb();
    clock.start();
    lastTick = 0;
    loadStarted = 0;
    ticks.start();
    app.controller()->events().track->onFile(file);  // as a dropped file
  });
  QObject::connect(&app, &crestova::Application::mapFailed, &app, [](const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    QApplication::exit(1);
  });
  QObject::connect(map, &crestova::MapView::scriptError, &app,
                   [](const QString& message) { std::fprintf(stderr, "page: %s\n", qPrintable(message)); });
  QTimer::singleShot(20 * 60 * 1000, &app, [] {
    std::fprintf(stderr, "not drawn within 20 minutes\n");
    QApplication::exit(2);
  });
  return qt.exec();
}
