// The page's own work for one playback frame on tracks of 1,000, 100,000 and 1,000,000 points,
// the old way (the travelled line cut and re-sent as GeoJSON, the head as a GeoJSON point) against
// the current one (a paint change over the whole line, the head as a marker). Runs
// bench/page/frame_bench.html in the real browser; needs WebGL, so run it under Xvfb:
//   tests/e2e/run_in_xvfb.sh build/bench/map_page_frame_bench
// Per frame: the commands' own time, MapLibre's render call, and the time until the frame's
// travelled line is drawn (the old way waits for the worker's re-tiling).
#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>
#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString page = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/page/frame_bench.html";
  QWebEngineView view;
  view.resize(800, 560);
  view.show();
  view.load(QUrl::fromLocalFile(page));

  int status = 1;
  QTimer poll;
  poll.setInterval(1000);
  int waited = 0;
  QString shown;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (++waited > 1200) {
      std::fprintf(stderr, "no result after 20 minutes\n");
      app.quit();
      return;
    }
    view.page()->runJavaScript("[window.benchResult, window.benchProgress]", [&](const QVariant& v) {
      const QVariantList pair = v.toList();
      if (pair.size() != 2) return;
      if (pair[1].toString() != shown) {
        shown = pair[1].toString();
        std::fprintf(stderr, "running: %s\n", qPrintable(shown));
      }
      if (pair[0].isNull()) return;
      poll.stop();
      const auto results = nlohmann::json::parse(pair[0].toString().toStdString());
      if (results.is_object()) {
        std::fprintf(stderr, "page failed: %s\n", results.dump().c_str());
        app.quit();
        return;
      }
      std::printf("%10s  %-6s  %12s  %12s  %14s\n", "points", "way", "commands ms", "render ms",
                  "until drawn ms");
      for (const auto& r : results) {
        std::printf("%10d  %-6s  %12.3f  %12.3f  %14.1f\n", r["points"].get<int>(),
                    r["way"].get<std::string>().c_str(), r["commandMs"].get<double>(),
                    r["renderMs"].get<double>(), r["untilDrawnMs"].get<double>());
      }
      status = 0;
      app.quit();
    });
  });
  poll.start();
  app.exec();
  return status;
}
