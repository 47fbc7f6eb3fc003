#pragma once
// The named response cache the offline maps are kept in, as the download and the status see it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "services/http_client.h"

namespace crestova {

class OfflineTileStore {
 public:
  virtual ~OfflineTileStore() = default;
  // false when the cache cannot be opened; every other call then fails.
  virtual bool isOpen() = 0;
  virtual bool contains(std::string_view url) = 0;
  // The response as received: status, headers, body. false when it could not be stored.
  virtual bool store(std::string_view url, const HttpResponse& response) = 0;
  // A file of the map other than a tile (style, tile description, sprite, glyphs), replacing any kept
  // before: answered only when the network fails, and not counted among the tiles.
  virtual bool storeMapFile(std::string_view url, const HttpResponse& response) = 0;
  // Number of stored tiles; none when the cache cannot be read.
  virtual std::optional<std::int64_t> count() = 0;
  // Tiles and map files.
  virtual bool clear() = 0;
};

}  // namespace crestova
