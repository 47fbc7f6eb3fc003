#pragma once
// The photo and flag stores as the bundle import and export use them, keyed by track key.

#include <optional>
#include <string>
#include <vector>

#include "track/bundle.h"

namespace crestova::app {

class BundleStores {
 public:
  virtual ~BundleStores() = default;
  // The stored image of a photo, or none. Called off the event thread, one call at a time.
  virtual std::optional<BundleImage> photoImage(const std::string& trackKey, const std::string& photoId) = 0;
  // Stores a bundle's photo and its image unchanged, replacing one with the same id; the record as
  // stored, or none when the store refused it. Called off the event thread, one call at a time.
  virtual std::optional<BundlePhoto> putPhotoFromBundle(const std::string& trackKey, const BundlePhoto& photo,
                                                        const BundleImage& image) = 0;
  // Writes the track key's flags as a whole, replacing what was stored. On the event thread.
  virtual void saveFlags(const std::string& trackKey, const std::vector<BundleFlag>& flags) = 0;
};

}  // namespace crestova::app
