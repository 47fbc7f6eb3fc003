/*
 * Keeps bundle photos' images in images_ under the pair of track key and photo id, guarded by
 * photosMutex_, and writes a track's flags to the key-value store as one JSON text.
 */
#include "platform/key_value_bundle_stores.h"

#include <nlohmann/json.hpp>

namespace crestova {

std::optional<BundleImage> KeyValueBundleStores::photoImage(const std::string& trackKey,
                                                            const std::string& photoId) {
  std::lock_guard lock(photosMutex_);
  auto it = images_.find({trackKey, photoId});
  if (it == images_.end()) return std::nullopt;
  // Returns a copy, so the caller needs no lock to use it.
  return it->second;
}

std::optional<BundlePhoto> KeyValueBundleStores::putPhotoFromBundle(const std::string& trackKey,
                                                                    const BundlePhoto& photo,
                                                                    const BundleImage& image) {
  std::lock_guard lock(photosMutex_);
  // An image already held for the same pair is replaced; of the photo, only its id is used here.
  images_[{trackKey, photo.id}] = image;
  return photo;
}

void KeyValueBundleStores::saveFlags(const std::string& trackKey, const std::vector<BundleFlag>& flags) {
  // Replaces the track's whole list: no flags store "[]". The ordered type keeps fields in the
  // order written.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const BundleFlag& flag : flags) {
    list.push_back({{"id", flag.id},
                    {"lng", flag.lng},
                    {"lat", flag.lat},
                    {"title", flag.title},
                    {"description", flag.description},
                    {"createdAt", flag.createdAt}});
  }
  // A failed write is dropped, as every write of the store.
  store_.set("crestova:flags:" + trackKey, list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

}  // namespace crestova
