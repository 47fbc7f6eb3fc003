#pragma once
// The offline tile cache "crestova-tiles-v1" as the offline download and status see it. The file is
// opened on first use; a file that cannot be opened makes the cache "not available".

#include <QString>
#include <memory>

#include "storage/offline_tile_store.h"

namespace crestova {

class TileCache;

class TileCacheStore : public OfflineTileStore {
 public:
  explicit TileCacheStore(QString path);
  ~TileCacheStore() override;

  bool isOpen() override;
  bool contains(std::string_view url) override;
  bool store(std::string_view url, const HttpResponse& response) override;
  bool storeMapFile(std::string_view url, const HttpResponse& response) override;
  std::optional<std::int64_t> count() override;
  bool clear() override;

 private:
  TileCache* cache();

  QString path_;
  std::unique_ptr<TileCache> cache_;
};

}  // namespace crestova
