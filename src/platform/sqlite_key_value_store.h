#pragma once
// The persistent key-value store: one SQLite file (WAL), one transaction per write, and a byte quota
// beyond which writes are refused. The caches of outside data have a quota of their own, so they never
// take the room of the user's data, and a disk too full for the user's data drops them first. Every
// failure reads as nothing stored or a refused write.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "storage/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace crestova {

class SqliteKeyValueStore : public KeyValueStore {
 public:
  // Keys plus values, in UTF-8 bytes.
  static constexpr std::int64_t kDefaultQuotaBytes = 10 * 1024 * 1024;
  static constexpr std::int64_t kDefaultCacheQuotaBytes = 8 * 1024 * 1024;
  static constexpr const char* kFileName = "crestova-store.sqlite";

  // The application's store: kFileName in the user's app-data folder.
  SqliteKeyValueStore();
  // A store in the file at path (its folder is created when missing). Entries under cacheKeys count
  // against cacheQuotaBytes, all others against quotaBytes.
  explicit SqliteKeyValueStore(const QString& path, std::int64_t quotaBytes = kDefaultQuotaBytes,
                               std::vector<std::string> cacheKeys = outsideDataCacheKeys(),
                               std::int64_t cacheQuotaBytes = kDefaultCacheQuotaBytes);
  ~SqliteKeyValueStore() override;
  SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
  SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

  std::optional<std::string> get(std::string_view key) override;
  bool set(std::string_view key, std::string_view value) override;
  bool remove(std::string_view key) override;
  // Removes the keys and writes the entries in one transaction: all of it or, when any part is refused
  // (the quota included), nothing.
  bool write(const std::vector<std::pair<std::string, std::string>>& entries,
             const std::vector<std::string>& removals = {});

  static QString defaultPath();
  // The keys of the points-of-interest and road-surface caches.
  static std::vector<std::string> outsideDataCacheKeys();
  const QString& path() const { return path_; }
  // False when the file could not be opened at all; the store then holds nothing and refuses writes.
  bool isOpen() const { return db_ != nullptr; }
  // Where a damaged file found at opening was moved; empty when none was.
  const QString& setAsidePath() const { return setAsidePath_; }
  // What else may give room on a disk too full for the user's data (the HTTP cache); called after the
  // store's own caches are dropped and before the write is tried again.
  void setMakeRoom(std::function<void()> makeRoom) { makeRoom_ = std::move(makeRoom); }
  // Lets the file hold at most about bytes; beyond, writes fail as on a full disk.
  bool limitFileBytes(std::int64_t bytes);
  // Bytes of keys and values stored now, or -1 when the store cannot be read.
  std::int64_t usedBytes();

 private:
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult open();
  void close();
  bool moveDamagedFileAside();
  // Inside a transaction.
  bool upsertWithinQuota(std::string_view key, std::string_view value);
  bool writeOnce(const std::vector<std::pair<std::string, std::string>>& entries,
                 const std::vector<std::string>& removals);
  bool isCacheKey(std::string_view key) const;
  void dropCaches();

  QString path_;
  std::int64_t quotaBytes_;
  std::vector<std::string> cacheKeys_;
  std::string cacheKeysJson_;
  std::int64_t cacheQuotaBytes_;
  QString setAsidePath_;
  std::function<void()> makeRoom_;
  int lastFailure_ = 0;  // the SQLite code that stopped the last write
  sqlite3* db_ = nullptr;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* othersBytes_ = nullptr;
  sqlite3_stmt* totalBytes_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* dropCaches_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
};

}  // namespace crestova
