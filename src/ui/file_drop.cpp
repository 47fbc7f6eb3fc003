/*
 * Sorts a list of file paths into one bundle, one track and a list of photos, going by the name
 * and, for images, by type detection as well. localFiles() turns URLs into such paths, and
 * planDrop() asks isBundleName() and isImageFile() about each path it looks at.
 */
#include "ui/file_drop.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace crestova::ui {

bool isBundleName(const QString& path) { return path.endsWith(QStringLiteral(".csb"), Qt::CaseInsensitive); }

bool isImageFile(const QString& path) {
  static const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("heic"), QStringLiteral("heif"),
                                         QStringLiteral("png")};
  // The suffix is tried first, so IMG.JPG is accepted without looking at the file itself.
  if (extensions.contains(QFileInfo(path).suffix().toLower())) return true;
  static const QMimeDatabase mimes;
  return mimes.mimeTypeForFile(path).name().startsWith(QStringLiteral("image/"));
}

DropPlan planDrop(const QStringList& paths) {
  DropPlan plan;
  // Bundles get a pass of their own, so one listed last still leaves track and photos empty.
  for (const QString& path : paths) {
    if (isBundleName(path)) {
      plan.bundle = path;
      return plan;
    }
  }
  for (const QString& path : paths) {
    if (isImageFile(path)) {
      plan.photos.append(path);
    } else if (!plan.track) {
      plan.track = path;
    }
  }
  return plan;
}

QStringList localFiles(const QList<QUrl>& urls) {
  QStringList files;
  for (const QUrl& url : urls) {
    if (url.isLocalFile()) files.append(url.toLocalFile());
  }
  return files;
}

std::filesystem::path toPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace crestova::ui
