#pragma once
// Adding photo files to the photo store, as the controller sees it: the work runs away from the
// event thread and each result comes back on it. Qt-free so the controller runs against fakes.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geo/lng_lat.h"
#include "media/photo_store.h"

namespace crestova {

struct PhotoIngestJob {
  std::vector<std::filesystem::path> files;
  std::string trackKey;
  std::optional<LngLat> fallback;  // where a photo without its own position goes
};

class PhotoIngester {
 public:
  virtual ~PhotoIngester() = default;
  // Places, reduces and stores the files one after the other. onEach gets each file's record, or
  // none for a file that was skipped; onDone follows the last. Both run on the event thread.
  virtual void ingest(PhotoIngestJob job, std::function<void(std::optional<PhotoRecord>)> onEach,
                      std::function<void()> onDone) = 0;
};

}  // namespace crestova
