#include "platform/save_file_delivery.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <memory>

namespace crestova {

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

SaveFileDelivery::SaveFileDelivery(KeyValueStore& store, SaveLocationChooser chooser)
    : store_(store), chooser_(std::move(chooser)) {}

QString SaveFileDelivery::startFolder() {
  if (auto stored = store_.get(kFolderKey)) {
    const QString folder = QString::fromStdString(*stored);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  }
  QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  return downloads.isEmpty() ? QDir::homePath() : downloads;
}

void SaveFileDelivery::deliver(host::DeliveryRequest request,
                               std::function<void(const host::DeliveryOutcome&)> done) {
  const QString name = QString::fromStdString(host::safeFileName(request.suggestedName));
  SaveLocationRequest where;
  where.directory = startFolder();
  where.suggestedName = name;
  const QString suffix = QFileInfo(name).suffix();
  if (!suffix.isEmpty()) {
    where.nameFilters = {QStringLiteral("*.") + suffix};
    where.defaultSuffix = suffix;
  }
  // The bytes wait in one place until the dialog answers, however large they are.
  auto bytes = std::make_shared<std::string>(std::move(request.bytes));
  chooser_(where, [this, bytes, done = std::move(done)](const QString& path) {
    if (path.isEmpty()) {
      if (done) done({host::DeliveryOutcome::Kind::Cancelled, {}});
      return;
    }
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
