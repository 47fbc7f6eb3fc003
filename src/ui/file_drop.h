#pragma once
// How a set of files reaches the controller, from a drop on the map or from a picker.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <optional>

namespace crestova::ui {

// A bundle wins over everything else; otherwise the first non-image file is the track and every
// image is a photo.
struct DropPlan {
  std::optional<QString> bundle;
  std::optional<QString> track;
  QStringList photos;

  bool isEmpty() const { return !bundle && !track && photos.isEmpty(); }
};

// A name ending in ".csb", any letter case.
bool isBundleName(const QString& path);
// An image type, or the extension jpg, jpeg, heic, heif or png (any letter case).
bool isImageFile(const QString& path);

DropPlan planDrop(const QStringList& paths);
// Local files of dropped URLs, in their order; other URLs are not files and are left out.
QStringList localFiles(const QList<QUrl>& urls);

std::filesystem::path toPath(const QString& path);

}  // namespace crestova::ui
