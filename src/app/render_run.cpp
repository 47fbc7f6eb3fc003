/*
 * Makes one video without a user: checks the request, prepares a temporary store, starts the
 * application and waits for the map before it begins the export. The object is also the export's
 * observer and its delivery, so progress, failure and the finished file come back to it. start()
 * leads to begin() through the map's signals, and the run ends in delivered() or fail(). Both set
 * ended_, so finished is emitted once.
 */
#include "app/render_run.h"

#include <QFileInfo>
#include <QTimer>
#include <cstdio>

#include "app/application.h"
#include "app/controller.h"
#include "app/video_export.h"
#include "map/map_frame_capture.h"
#include "map/map_view.h"
#include "platform/sqlite_key_value_store.h"
#include "prefs/preferences_store.h"
#include "track/track_reader.h"

namespace crestova {

RenderRun::RenderRun(video::RenderRequest request) : request_(std::move(request)) {}

// Members go in reverse order of declaration: app_ is destroyed before home_ removes the folder
// that holds its store.
RenderRun::~RenderRun() = default;

// The first outcome counts: a map failure reported after the file was delivered prints nothing and
// leaves the status at 0.
void RenderRun::fail(const QString& why) {
  if (ended_) return;
  ended_ = true;
  std::fprintf(stderr, "crestova: %s\n", qPrintable(why));
  std::fflush(stderr);
  emit finished(2);
}

// The track is read in full and the result dropped; only the exception matters. For an output of
// out/a.webm the folder out must already exist and be writable, while the file may be absent or,
// if present, must be writable too.
std::optional<std::string> RenderRun::check(const video::RenderRequest& request) {
  try {
    readTrackFile(request.track);
  } catch (const std::exception& e) {
    return "cannot read the track " + request.track + ": " + e.what();
  }
  const QFileInfo output(QString::fromStdString(request.output));
  const QFileInfo folder(output.absolutePath());
  if (!folder.isDir() || !folder.isWritable() || (output.exists() && !output.isWritable())) {
    return "cannot write " + request.output;
  }
  return std::nullopt;
}

bool RenderRun::start() {
  if (const auto why = check(request_)) {
    fail(QString::fromStdString(*why));
    return false;
  }
  output_ = QFileInfo(QString::fromStdString(request_.output)).absoluteFilePath().toStdString();
  if (!home_.isValid()) {
    fail(QStringLiteral("no temporary folder: %1").arg(home_.errorString()));
    return false;
  }
  // A store of its own: the user's preferences and last track stay as they are, the style and the
  // follow mode are the ones asked.
  const QString storePath = home_.filePath(QStringLiteral("store.sqlite"));
  {
    // The block closes this store before the application is given the same path. Only the values
    // set in the request replace what readPreferences returns.
    SqliteKeyValueStore store(storePath);
    migrateLibertyDefault(store);
    Preferences prefs = readPreferences(store, defaultPreferences("", "en"));
    if (request_.style) prefs.style = *request_.style;
    if (request_.follow) prefs.follow = *request_.follow;
    savePreferences(store, prefs);
  }
  ApplicationOptions options;
  options.startFile = request_.track;
  options.storePath = storePath;
  options.videoDelivery = this;
  app_ = std::make_unique<Application>(std::move(options));
  // Connected before start(), so that a failure during the start is not missed.
  connect(app_.get(), &Application::mapFailed, this,
          [this](const QString& m) { fail("the map failed: " + m); });
  app_->start();
  MapView* map = app_->mapView();
  connect(map, &MapView::styleLoaded, this, [this] { styleLoaded_ = true; });
  // The first idle after the style load: the scene is drawn, the export can begin.
  connect(map, &MapView::idle, this, [this] {
    // An idle before the style load does not count. The zero timer lets the map's signal return
    // before the export starts; if several idles queue a call, begin() lets one through.
    if (styleLoaded_ && !began_) QTimer::singleShot(0, this, &RenderRun::begin);
  });
  return true;
}

void RenderRun::begin() {
  if (began_ || ended_) return;
  app::Controller* controller = app_->controller();
  // Why a track did not load is on the terminal already (the controller reports failed loads there).
  if (!controller || !controller->player()) return fail(QStringLiteral("the track did not load"));
  app::VideoExport* exporter = controller->videoExport();
  if (!exporter)
    return fail(QStringLiteral("the video could not be made: this system offers no video export"));
  began_ = true;
  // Duration and observer are set before the export starts, so that it runs at the asked length
  // and a failure at its very start already reaches exportFailed().
  if (request_.durationSeconds) controller->player()->setDuration(*request_.durationSeconds);
  exporter->setObserver(this);
  exporter->onExportVideoStart({request_.width, request_.height, request_.fps, request_.format});
}

// The carriage return rewrites the same terminal line for each report; delivered() therefore
// starts its message with a line break.
void RenderRun::exportProgressed(const app::VideoExportProgress& progress) {
  std::fprintf(stderr, "\rframe %d of %d", progress.done, progress.total);
  std::fflush(stderr);
}

void RenderRun::exportFailed(const std::string& message) {
  fail(QStringLiteral("the video could not be made: %1").arg(QString::fromStdString(message)));
}

// The suggested name is ignored: the file goes to the absolute path that start() worked out.
std::filesystem::path RenderRun::target(const std::string&) { return output_; }

void RenderRun::delivered(const std::filesystem::path& file) {
  if (ended_) return;
  ended_ = true;
  std::fprintf(stderr, "\nwrote %s\n", file.string().c_str());
  // Where the time went, per frame.
  if (const MapFrameCapture* capture = app_->frameCapture(); capture && capture->costs().frames > 0) {
    // The totals are divided by the frames, which the condition above keeps over 0. Reading is
    // part of the capture, and handing over is the rest: 200 frames with 5000 ms of capture, 3000
    // of them reading, give 25, 15 and 10 ms.
    const auto& costs = capture->costs();
    std::fprintf(stderr,
                 "%d frames; per frame: waiting for the renderer %.0f ms, capture %.0f ms (reading the "
                 "pixels %.0f ms, "
                 "handing them over %.0f ms)\n",
                 costs.frames, costs.waitMs / costs.frames, costs.captureMs / costs.frames,
                 costs.readMs / costs.frames, (costs.captureMs - costs.readMs) / costs.frames);
  }
  std::fflush(stderr);
  emit finished(0);
}

}  // namespace crestova
