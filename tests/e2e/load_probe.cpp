// Measures the load of a big track in the whole application: starts it against the fixture
// server, waits for the scene, opens the track as a dropped file would, and prints the time until
// the track is drawn and the longest stall of the event loop meanwhile (a 10 ms timer that records
// its largest gap), overall, until the track is current and after (while the page draws it). Used by
// bench/big_track_load.sh; the peak memory is measured around it.
// With --camera-only the track is not loaded: the camera makes the move a load makes, to its bounds,
// which shows the stalls that come with the map's drawing alone.
// With CRESTOVA_PROBE_STACKS set, the event thread's stack is printed to stderr at every stall over
// 100 ms, every 40 ms while it lasts: where the stalls are spent.
//   crestova_load_probe [--camera-only] FILE.gpx
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/application.h"
#include "app/controller.h"
#include "map/map_scene_adapter.h"
#include "map/map_view.h"
#include "track/track_reader.h"
#include "track/track_stats.h"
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

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The last tick of the event loop; 0 until the measure starts.
std::atomic<std::int64_t> lastBeat{0};

void printStack(int) {
  void* frames[64];
  const int count = backtrace(frames, 64);
  static const char kHeader[] = "----- event thread, stalled\n";
  if (write(STDERR_FILENO, kHeader, sizeof kHeader - 1) < 0) return;
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

void sampleStalls() {
  std::signal(SIGUSR2, printStack);
  void* warm[1];
  backtrace(warm, 1);  // loads what backtrace needs now, not inside the handler
  std::thread([eventThread = pthread_self()] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      const std::int64_t beat = lastBeat;
      if (beat != 0 && steadyMs() - beat > 100) pthread_kill(eventThread, SIGUSR2);
    }
  }).detach();
}

}  // namespace

int main(int argc, char** argv) {
  const bool cameraOnly = argc == 3 && std::strcmp(argv[1], "--camera-only") == 0;
  if (argc != 2 && !cameraOnly) {
    std::fprintf(stderr, "usage: %s [--camera-only] FILE.gpx\n", argv[0]);
    return 2;
  }
  const std::filesystem::path file = argv[argc - 1];
  crestova::Bounds bounds;
  if (cameraOnly) bounds = crestova::computeTrackStats(crestova::readTrackFile(file).track).bounds;
  if (std::getenv("CRESTOVA_PROBE_STACKS")) sampleStalls();
  crestova::MapView::registerUrlScheme();
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Crestova");

  QTemporaryDir home;
  crestova::testing_support::useTemporaryHome(home);

  crestova::Application app(crestova::ApplicationOptions{});
  app.start();
  app.window()->resize(800, 560);
  crestova::MapView* map = app.mapView();
  crestova::MapSceneAdapter camera(*map);

  QElapsedTimer clock;
  QTimer ticks;
  ticks.setInterval(10);
  qint64 lastTick = 0, longestStall = 0, stallWhileLoading = 0, stallAfterLoaded = 0, loadStarted = 0, loadedAt = -1;
  long peakBeforeLoad = 0, peakWhenLoaded = 0;
  bool drawnAsked = false, started = false;
  const std::string name = file.filename().string();

  QObject::connect(&ticks, &QTimer::timeout, &app, [&] {
    const qint64 now = clock.elapsed();
    lastBeat = steadyMs();
    longestStall = std::max(longestStall, now - lastTick);
    if (drawnAsked) stallAfterLoaded = std::max(stallAfterLoaded, now - lastTick);
    lastTick = now;
    crestova::app::Controller* controller = app.controller();
    if (drawnAsked) return;
    if (!cameraOnly && (!controller->track() || controller->trackName() != name)) return;
    drawnAsked = true;
    loadedAt = now;
    stallWhileLoading = longestStall;
    peakWhenLoaded = peakResidentMb();
    // Answered at the first idle after everything sent so far has been run by the page.
    app.mapView()->whenIdle([&] {
      const qint64 drawn = clock.elapsed();
      longestStall = std::max(longestStall, drawn - lastTick);
      stallAfterLoaded = std::max(stallAfterLoaded, drawn - lastTick);
      if (cameraOnly) {
        std::printf("camera moved without a track, drawn after %lld ms, longest event-loop stall %lld ms\n",
                    static_cast<long long>(drawn - loadStarted), static_cast<long long>(longestStall));
        std::fflush(stdout);
        QApplication::exit(0);
        return;
      }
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
    if (cameraOnly) {
      camera.fitToTrack(bounds);
    } else {
      app.controller()->events().track->onFile(file);  // as a dropped file
    }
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
