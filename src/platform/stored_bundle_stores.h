#pragma once
// The bundle flows on the application's stores: photos and their images in the photo store, flags in
// the key-value store under the track key.

#include "app/bundle_stores.h"
#include "media/photo_store.h"
#include "storage/key_value_store.h"

namespace crestova {

class StoredBundleStores final : public app::BundleStores {
 public:
  // The photo store must take calls from the bundle's worker thread (the SQLite one opens the file
  // per call).
  StoredBundleStores(KeyValueStore& store, PhotoStore& photos) : store_(store), photos_(photos) {}

  std::optional<BundleImage> photoImage(const std::string& trackKey, const std::string& photoId) override;
  std::optional<BundlePhoto> putPhotoFromBundle(const std::string& trackKey, const BundlePhoto& photo,
                                                const BundleImage& image) override;
  void saveFlags(const std::string& trackKey, const std::vector<BundleFlag>& flags) override;

 private:
  KeyValueStore& store_;
  PhotoStore& photos_;
};

// The media type of an image by its first bytes (JPEG, PNG, WebP, GIF, HEIC); empty when unknown.
std::string sniffImageMediaType(std::string_view bytes);

}  // namespace crestova
