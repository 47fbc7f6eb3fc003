#pragma once
// The offline tile cache "crestova-tiles-v1": one SQLite file, key = the tile's exact address,
// value = the response as received (status, headers, body). The other files the map needs offline
// (style, tile descriptions, sprites, glyphs) are kept the same way in a table of their own, so they
// are neither counted as tiles nor served before the network. Not thread-safe: one object per thread.

#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace crestova {

struct CachedResponse {
  int status = 0;
  std::map<std::string, std::string> headers;
  std::string body;
};

class TileCache {
 public:
  static constexpr const char* kName = "crestova-tiles-v1";
  // "<app-data folder>/crestova-tiles-v1.sqlite"
  static QString defaultPath();

  // Opens (and creates) the store; check isOpen().
  explicit TileCache(const QString& path);
  ~TileCache();
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  // Where a damaged file found at opening was moved; empty when none was.
  const QString& setAsidePath() const { return setAsidePath_; }
  // None when absent or when the store fails.
  std::optional<CachedResponse> find(std::string_view url);
  bool contains(std::string_view url);
  bool store(std::string_view url, const CachedResponse& response);
  // Map files other than tiles.
  std::optional<CachedResponse> findMapFile(std::string_view url);
  bool storeMapFile(std::string_view url, const CachedResponse& response);
  // Tiles only. None when the store cannot be read.
  std::optional<std::int64_t> count();
  bool clear();

 private:
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult open(const QString& path);

  sqlite3* db_ = nullptr;
  QString setAsidePath_;
};

}  // namespace crestova
