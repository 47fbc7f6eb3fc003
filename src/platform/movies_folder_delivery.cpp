/*
 * Picks the path a finished video is written to and, once it is written, reports that path to the
 * user through the callback given at construction.
 */
#include "platform/movies_folder_delivery.h"

#include <QDir>
#include <QStandardPaths>

#include "i18n/translate.h"

namespace crestova {

MoviesFolderDelivery::MoviesFolderDelivery(std::function<void(const std::string&)> tell,
                                           std::filesystem::path folder)
    : tell_(std::move(tell)), folder_(std::move(folder)) {}

std::filesystem::path MoviesFolderDelivery::target(const std::string& fileName) {
  std::filesystem::path folder = folder_;
  // Without a folder given at construction, the platform's movies folder is used, and failing that
  // the home folder.
  if (folder.empty()) {
    QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (movies.isEmpty()) movies = QDir::homePath();
    folder = movies.toStdString();
  }
  // The folder is made on demand; a failure is not reported here, and the path is returned all the
  // same.
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder / fileName;
}

void MoviesFolderDelivery::delivered(const std::filesystem::path& file) {
  if (tell_) tell_(i18n::translate("video.saved", {{"path", file.string()}}));
}

}  // namespace crestova
