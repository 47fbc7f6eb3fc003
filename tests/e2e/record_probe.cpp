// Counts what a live recording captures here: starts the whole application with the day hike
// against the fixture server, sets the animation to the given length, records it live from start
// to its automatic stop, and writes the video to the given path. bench/live_recording.sh counts
// the frames in it.
//   crestova_record_probe OUT.webm [SECONDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/application.h"
#include "app/controller.h"
#include "app/video_ports.h"
#include "map/map_view.h"
#include "player/track_player.h"
#include "ui/screen_widget.h"
#include "ui/toasts.h"
#include "support/temporary_home.h"

namespace {

// The recording goes straight to the given file; its arrival ends the run.
class ProbeDelivery final : public crestova::app::VideoDelivery {
 public:
  explicit ProbeDelivery(std::filesystem::path out) : out_(std::move(out)) {}
  std::filesystem::path target(const std::string&) override { return out_; }
  void delivered(const std::filesystem::path& file) override {
    std::printf("saved %s\n", file.c_str());
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, [] { QApplication::exit(0); });
  }

 private:
  std::filesystem::path out_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s OUT.webm [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  const double seconds = argc == 3 ? std::stod(argv[2]) : 20.0;
  crestova::MapView::registerUrlScheme();
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Crestova");

  QTemporaryDir home;
  crestova::testing_support::useTemporaryHome(home);

  ProbeDelivery delivery(out);
  crestova::ApplicationOptions options;
  options.startFile = std::filesystem::path(CRESTOVA_SOURCE_DIR) / "samples" / "day-hike.gpx";
  options.videoDelivery = &delivery;
  crestova::Application app(options);
  app.start();
  app.window()->resize(800, 560);  // the size of the window tests
  crestova::MapView* map = app.mapView();

  QElapsedTimer clock;
  bool started = false;
  // The first idle with the track loaded: the scene is drawn, the recording starts.
  QObject::connect(map, &crestova::MapView::idle, &app, [&] {
    crestova::app::Controller* controller = app.controller();
    if (started || !controller->track() || !controller->player()) return;
    started = true;
    controller->player()->setDuration(seconds);
    std::printf("map %dx%d, animation %.0f s\n", map->width(), map->height(), seconds);
    std::fflush(stdout);
    clock.start();
    controller->events().recording->onRecordStart();
  });
  QObject::connect(&app, &crestova::Application::mapFailed, &app, [](const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    QApplication::exit(1);
  });
  QObject::connect(map, &crestova::MapView::scriptError, &app,
                   [](const QString& message) { std::fprintf(stderr, "page: %s\n", qPrintable(message)); });
  // A failed recording says so in the error toast.
  QTimer errors;
  QObject::connect(&errors, &QTimer::timeout, &app, [&] {
    if (!started || !app.screen() || app.screen()->errorToast()->text().isEmpty()) return;
    std::fprintf(stderr, "%s\n", qPrintable(app.screen()->errorToast()->text()));
    QApplication::exit(1);
  });
  errors.start(200);
  QTimer::singleShot(20 * 60 * 1000, &app, [] {
    std::fprintf(stderr, "no recording within 20 minutes\n");
    QApplication::exit(2);
  });
  const int status = qt.exec();
  if (status == 0) std::printf("recorded in %.1f s of wall time\n", clock.elapsed() / 1000.0);
  return status;
}
