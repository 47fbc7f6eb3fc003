/*
 * Drives a recording in the page and collects its output in a temporary file. start opens the file
 * and asks the page to record, chunk events append decoded bytes, and the stop event flushes the
 * file and reports the outcome through the callbacks given to start. saveTo belongs after that
 * event, because it closes the file and gives it up.
 */
#include "map/map_live_recorder.h"

#include <QDir>
#include <QFile>

#include "map/map_frame_capture.h"
#include "map/map_view.h"

namespace crestova {

MapLiveRecorder::MapLiveRecorder(MapView& view, QObject* parent) : QObject(parent), view_(&view) {
  connect(&view, &MapView::recorderEvent, this, &MapLiveRecorder::onRecorderEvent);
}

void MapLiveRecorder::supportedType(const std::vector<std::string>& types,
                                    std::function<void(std::optional<std::string>)> done) {
  if (!view_) {
    done(std::nullopt);
    return;
  }
  view_->request("recordType", {{"types", types}}, [done = std::move(done)](const nlohmann::json& a) {
    done(a.is_string() ? std::optional<std::string>(a.get<std::string>()) : std::nullopt);
  });
}

void MapLiveRecorder::start(const std::string& type, int fps, int bitsPerSecond,
                            std::function<void(std::optional<std::string>)> started, Events events) {
  // Replacing the pointer also deletes the file of an earlier recording that was not saved. The
  // X's in the name are filled in when the file is opened.
  data_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("crestova-recording-XXXXXX.webm")));
  writeFailed_ = false;
  if (!view_ || !data_->open()) {
    started(std::string("no place for the recording"));
    return;
  }
  // Stored before the request goes out, so the first event already finds its callbacks.
  events_ = std::move(events);
  view_->request("recordStart",
                 {{"type", type}, {"fps", fps}, {"bitsPerSecond", bitsPerSecond}, {"pictures", markerPicturesJson()}},
                 [started = std::move(started)](const nlohmann::json& a) {
                   if (a.is_object() && a.contains("error")) {
                     // An error that is not text still counts as one: started gets an empty
                     // string, while nullopt means success.
                     started(a["error"].is_string() ? a["error"].get<std::string>() : std::string());
                   } else {
                     started(std::nullopt);
                   }
                 });
}

void MapLiveRecorder::stop() {
  // This only asks; the outcome comes with the stop event.
  if (view_) view_->sendCommand("recordStop", nlohmann::json::object());
}

void MapLiveRecorder::onRecorderEvent(const QString& event, const QString& data) {
  if (event == QLatin1String("chunk")) {
    if (!data_) return;
    const QByteArray bytes = QByteArray::fromBase64(data.toLatin1());
    // A short write is remembered, not reported at once; the stop event then calls failed instead
    // of stopped.
    if (!bytes.isEmpty() && data_->write(bytes) != bytes.size()) writeFailed_ = true;
  } else if (event == QLatin1String("stop")) {
    if (data_) data_->flush();
    if (writeFailed_) {
      if (events_.failed) events_.failed("could not keep the recording");
    } else if (events_.stopped) {
      events_.stopped();
    }
  } else if (event == QLatin1String("error")) {
    if (events_.failed) events_.failed(data.toStdString());
  }
}

bool MapLiveRecorder::saveTo(const std::filesystem::path& file) {
  if (!data_) return false;
  const QString target = QString::fromStdString(file.string());
  data_->close();
  // Neither rename nor copy overwrites an existing file, so the target has to be gone first.
  QFile::remove(target);
  // A rename where the folders share a disk, a copy elsewhere; the temporary file goes either way.
  const bool saved = data_->rename(target) || QFile::copy(data_->fileName(), target);
  // After a rename the temporary file object stands for the target itself, and the reset below
  // would delete the saved recording unless auto-removal is off. After a copy it still names the
  // temporary file, which the reset then cleans up.
  if (saved && data_->fileName() == target) data_->setAutoRemove(false);
  data_.reset();
  return saved;
}

}  // namespace crestova
