/*
 * Reads library files from one folder, on disk or in the Qt resources, and queues every answer,
 * failures included, so that no callback runs inside the call that asked for it.
 */
#include "platform/resource_library_files.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>

namespace crestova {

ResourceLibraryFiles::ResourceLibraryFiles(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

void ResourceLibraryFiles::read(const std::string& path, std::function<void(const Result&)> done) {
  Result result;
  // Cleaned before checking, so dots in the middle count: "a/../b" becomes "b" and is read, while
  // "a/../../b" becomes "../b" and is refused.
  const QString relative = QDir::cleanPath(QString::fromStdString(path));
  const bool inside = !relative.isEmpty() && relative != QLatin1String(".") && !QDir::isAbsolutePath(relative) &&
                      relative != QLatin1String("..") && !relative.startsWith(QLatin1String("../"));
  if (inside) {
    QFile file(folder_ + QLatin1Char('/') + relative);
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      // Status and text are set only after a complete read, so a partial one gives no text.
      if (file.error() == QFileDevice::NoError) {
        result.text = bytes.toStdString();
        result.status = 200;
      }
    }
  }
  QMetaObject::invokeMethod(
      this, [result = std::move(result), done = std::move(done)] { done(result); }, Qt::QueuedConnection);
}

void ResourceLibraryFiles::later(std::function<void()> task) {
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

}  // namespace crestova
