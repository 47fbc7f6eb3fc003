#pragma once
// The bundle flows' stores: flags in the key-value store under "crestova:flags:" and the track key,
// as a JSON list of flag records; photos and their images held for the run.

#include <map>
#include <mutex>
#include <utility>

#include "app/bundle_stores.h"
#include "storage/key_value_store.h"

namespace crestova {

class KeyValueBundleStores final : public app::BundleStores {
 public:
  explicit KeyValueBundleStores(KeyValueStore& store) : store_(store) {}

  std::optional<BundleImage> photoImage(const std::string& trackKey, const std::string& photoId) override;
  std::optional<BundlePhoto> putPhotoFromBundle(const std::string& trackKey, const BundlePhoto& photo,
                                                const BundleImage& image) override;
  void saveFlags(const std::string& trackKey, const std::vector<BundleFlag>& flags) override;

 private:
  KeyValueStore& store_;
  std::mutex photosMutex_;  // photos are stored off the event thread
  std::map<std::pair<std::string, std::string>, BundleImage> images_;
};

}  // namespace crestova
