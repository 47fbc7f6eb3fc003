/*
 * Saves a finished file where the user chooses, either from bytes in memory or by moving a file
 * already written. Both ways build the dialog's request from the suggested name and the last
 * folder used, and go on when the chooser calls back; an empty path means the user cancelled. The
 * target is replaced in one step, so a failure leaves an older file there as it was. The folder is
 * remembered only after a successful save.
 */
#include "platform/save_file_delivery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <filesystem>
#include <memory>

namespace crestova {

// The result is the error text; an empty optional means success. The bytes go to a temporary file
// that takes the target's name on commit.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  // Never fall back to writing over the target in place.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (file.write(bytes) != bytes.size()) {
    const QString error = file.errorString();
    file.cancelWriting();
    return error;
  }
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

// Returns the error, or nothing on success. A rename is tried first as it copies no data; only a
// move to another file system falls through to copying, and any other error ends it. On failure
// the source stays, and removing it is up to the caller.
std::optional<QString> moveFileAtomically(const QString& from, const QString& path) {
  std::error_code error;
  std::filesystem::rename(from.toStdString(), path.toStdString(), error);
  if (!error) return std::nullopt;
  if (error != std::errc::cross_device_link) return QString::fromStdString(error.message());
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return source.errorString();
  QSaveFile target(path);
  target.setDirectWriteFallback(false);
  if (!target.open(QIODevice::WriteOnly)) return target.errorString();
  // 4 << 20 is 4 MiB, which bounds the memory used: a 10 MiB file goes over in pieces of 4, 4 and
  // 2.
  constexpr qint64 kChunk = 4 << 20;
  while (!source.atEnd()) {
    const QByteArray chunk = source.read(kChunk);
    // An empty piece alone is not a failure; only the source's error state tells a failed read
    // from the end.
    if (chunk.isEmpty() && source.error() != QFileDevice::NoError) return source.errorString();
    if (target.write(chunk) != chunk.size()) {
      const QString why = target.errorString();
      target.cancelWriting();
      return why;
    }
  }
  if (!target.commit()) return target.errorString();
  // Removed only after the commit, so a complete copy exists at every moment.
  source.remove();
  return std::nullopt;
}

SaveFileDelivery::SaveFileDelivery(KeyValueStore& store, SaveLocationChooser chooser)
    : store_(store), chooser_(std::move(chooser)) {}

QString SaveFileDelivery::startFolder() {
  // A remembered folder may have been deleted or unplugged since, so it is used only while it is
  // still there.
  if (auto stored = store_.get(kFolderKey)) {
    const QString folder = QString::fromStdString(*stored);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  }
  QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return downloads.isEmpty() ? QDir::homePath() : downloads;
}

SaveLocationRequest SaveFileDelivery::locationFor(const std::string& suggestedName) {
  const QString name = QString::fromStdString(host::safeFileName(suggestedName));
  SaveLocationRequest where;
  where.directory = startFolder();
  where.suggestedName = name;
  // Only the last suffix counts: "hike.gpx" gives the filter "*.gpx" and the default "gpx". A name
  // without one gets no filter.
  const QString suffix = QFileInfo(name).suffix();
  if (!suffix.isEmpty()) {
    where.nameFilters = {QStringLiteral("*.") + suffix};
    where.defaultSuffix = suffix;
  }
  return where;
}

// Takes over the written file: it is moved on success and removed on cancel or failure. This
// object must still exist when the chooser answers.
void SaveFileDelivery::deliverFile(const QString& written, const std::string& suggestedName,
                                   std::function<void(const host::DeliveryOutcome&, const QString&)> done) {
  chooser_(locationFor(suggestedName), [this, written, done = std::move(done)](const QString& path) {
    if (path.isEmpty()) {
      QFile::remove(written);
      if (done) done({host::DeliveryOutcome::Kind::Cancelled, {}}, path);
      return;
    }
    if (const auto error = moveFileAtomically(written, path)) {
      QFile::remove(written);
      if (done) done({host::DeliveryOutcome::Kind::Failed, error->toStdString()}, path);
      return;
    }
    store_.set(kFolderKey, QFileInfo(path).absolutePath().toStdString());
    if (done) done({host::DeliveryOutcome::Kind::Saved, {}}, path);
  });
}

void SaveFileDelivery::deliver(host::DeliveryRequest request,
                               std::function<void(const host::DeliveryOutcome&)> done) {
  const SaveLocationRequest where = locationFor(request.suggestedName);
  // The bytes wait in one place until the dialog answers, however large they are.
  auto bytes = std::make_shared<std::string>(std::move(request.bytes));
  chooser_(where, [this, bytes, done = std::move(done)](const QString& path) {
    if (path.isEmpty()) {
      if (done) done({host::DeliveryOutcome::Kind::Cancelled, {}});
      return;
    }
    // The byte array only points at the shared string, which the callback keeps alive throughout
    // the write.
    const auto error =
        writeFileAtomically(path, QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size())));
    if (error) {
      if (done) done({host::DeliveryOutcome::Kind::Failed, error->toStdString()});
      return;
    }
    store_.set(kFolderKey, QFileInfo(path).absolutePath().toStdString());
    if (done) done({host::DeliveryOutcome::Kind::Saved, {}});
  });
}

}  // namespace crestova
