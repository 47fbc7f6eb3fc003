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
  // An import's own staging name; what earlier imports staged and never committed is dropped.
  // On the event thread.
  virtual std::string beginImport() = 0;
  // Stages a bundle's photo and its image unchanged, unseen under any track key until the import
  // commits; the record as staged, or none when the store refused it. Off the event thread, one call
  // at a time.
  virtual std::optional<BundlePhoto> stagePhotoFromBundle(const std::string& importId,
                                                          const BundlePhoto& photo,
                                                          const BundleImage& image) = 0;
  // The import's commit, in one write on the event thread: the track becomes the last track, the flags
  // (when given) replace the track key's, and the staged photos are bound to the track key, so that a
  // restart sees all of it or nothing. False when the store refused it; nothing is kept then.
  virtual bool commitImport(const std::string& importId, const std::string& trackKey,
                            const std::string& trackText,
                            const std::optional<std::vector<BundleFlag>>& flags) = 0;
  // Moves the committed import's staged photos under the track key, replacing photos with the same ids.
  // Off the event thread. When it fails the next start moves them.
  virtual bool commitImportPhotos(const std::string& importId, const std::string& trackKey) = 0;
  // After commitImportPhotos succeeded: the import is done. On the event thread.
  virtual void endImport(const std::string& importId) = 0;
};

}  // namespace crestova::app
