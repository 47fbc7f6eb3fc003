#pragma once
// The photo store: one SQLite file (WAL), key (track key, photo id), an index on the track key,
// the image as a blob. Every operation opens the file anew and runs in one transaction, so the
// photo intake's thread and the event thread can use it at once. Failures read as nothing stored.

#include <QString>

#include "media/photo_store.h"

namespace crestova {

class SqlitePhotoStore : public PhotoStore {
 public:
  static constexpr const char* kFileName = "crestova-photos.sqlite";

  // The application's store: kFileName in the user's app-data folder.
  SqlitePhotoStore();
  // A store in the file at path (its folder is created when missing).
  explicit SqlitePhotoStore(const QString& path);

  std::vector<PhotoRecord> listPhotos(std::string_view trackKey) override;
  std::optional<PhotoBytes> getPhotoBlob(std::string_view trackKey, std::string_view id) override;
  bool putPhoto(std::string_view trackKey, const PhotoRecord& meta, const PhotoBytes& image) override;
  void removePhoto(std::string_view trackKey, std::string_view id) override;

  // A bundle's photos wait in a staging table, unseen by the track's listing, until the import commits
  // them all in one transaction under the track key (replacing photos with the same ids).
  bool stagePhoto(std::string_view batch, const PhotoRecord& meta, const PhotoBytes& image);
  bool commitStaged(std::string_view batch, std::string_view trackKey);
  // Drops what every other batch staged: what an import left when it was abandoned or killed.
  void discardStaged(std::string_view exceptBatch = {});

  static QString defaultPath();
  const QString& path() const { return path_; }
  // Where a damaged file found at construction was moved; empty when none was.
  const QString& setAsidePath() const { return setAsidePath_; }

 private:
  bool insertRow(const char* tableAndKey, std::string_view key, const PhotoRecord& meta,
                 const PhotoBytes& image);

  QString path_;
  QString setAsidePath_;
};

}  // namespace crestova
