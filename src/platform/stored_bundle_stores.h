#pragma once
// The bundle flows on the application's stores: photos and their images in the photo store, flags and
// the last track in the key-value store under the track key. An import stages its photos, then commits
// the key-value store's part in one transaction that also names the staged photos, then moves them;
// a start after a kill between the two finishes the move.

#include <atomic>

#include "app/bundle_stores.h"
#include "platform/sqlite_key_value_store.h"
#include "platform/sqlite_photo_store.h"

namespace crestova {

// Names the committed import whose photos still wait in staging: {"import": id, "trackKey": key}.
inline constexpr std::string_view kPendingImportKey = "crestova:v1:pending-import";

class StoredBundleStores final : public app::BundleStores {
 public:
  // The photo store takes calls from the bundle's worker thread (it opens the file per call).
  StoredBundleStores(SqliteKeyValueStore& store, SqlitePhotoStore& photos) : store_(store), photos_(photos) {}

  std::optional<BundleImage> photoImage(const std::string& trackKey, const std::string& photoId) override;
  std::string beginImport() override;
  std::optional<BundlePhoto> stagePhotoFromBundle(const std::string& importId, const BundlePhoto& photo,
                                                  const BundleImage& image) override;
  bool commitImport(const std::string& importId, const std::string& trackKey, const std::string& trackText,
                    const std::optional<std::vector<BundleFlag>>& flags) override;
  bool commitImportPhotos(const std::string& importId, const std::string& trackKey) override;
  void endImport(const std::string& importId) override;

  // At startup, before the last track is restored: an import committed before the application ended
  // gets its photos; whatever an unfinished import staged goes.
  void finishInterruptedImport();

 private:
  SqliteKeyValueStore& store_;
  SqlitePhotoStore& photos_;
  std::atomic<int> imports_ = 0;
};

// The media type of an image by its first bytes (JPEG, PNG, WebP, GIF, HEIC); empty when unknown.
std::string sniffImageMediaType(std::string_view bytes);

}  // namespace crestova
