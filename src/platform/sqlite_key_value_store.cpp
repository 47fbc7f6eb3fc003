/*
 * Keeps text values by key in one SQLite table and holds them to two byte quotas, one for the
 * listed cache keys and one for the other keys. The constructor opens the file and prepares the
 * statements; later calls share that one connection, so a statement has to be reset before its
 * next use. set() goes through write(), which runs writeOnce() as a transaction and, when the disk
 * is full, may drop the caches and run it a second time. Nothing here locks the shared handles, so
 * calls must not overlap.
 */
#include "platform/sqlite_key_value_store.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/sqlite_file.h"
#include "services/poi_lookup.h"
#include "services/surface_lookup.h"

namespace crestova {

namespace {

constexpr int kBusyTimeoutMs = 1000;

// Resets a statement after use so that it holds no read lock and no bindings.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  // A SELECT stepped to a row but not to its end keeps its read transaction open, which would hold
  // back a checkpoint. The bindings go too, because they point into the caller's text.
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must stay alive until
// the statement has been stepped.
bool bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty text must stay a text.
  const char* data = text.empty() ? "" : text.data();
  return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore() : SqliteKeyValueStore(defaultPath()) {}

// cacheKeysJson_ is built from cacheKeys_, as the parameter has been moved from by then, so
// cacheKeys_ must stay declared before it. The JSON array lets one SQL parameter carry a list of
// any length: keys a and b become ["a","b"].
SqliteKeyValueStore::SqliteKeyValueStore(const QString& path, std::int64_t quotaBytes,
                                         std::vector<std::string> cacheKeys, std::int64_t cacheQuotaBytes)
    : path_(path),
      quotaBytes_(quotaBytes),
      cacheKeys_(std::move(cacheKeys)),
      cacheKeysJson_(nlohmann::json(cacheKeys_).dump()),
      cacheQuotaBytes_(cacheQuotaBytes) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  const OpenResult result = open();
  if (result == OpenResult::Ok) return;
  // A failed open can leave a handle and some prepared statements behind; they go before the file
  // is renamed. Only damage leads to a second try, so after any other failure the file stays where
  // it is.
  close();
  // A file we cannot read is kept for the user but no longer stops the store.
  if (result == OpenResult::Damaged && moveDamagedFileAside() && open() != OpenResult::Ok) close();
}

SqliteKeyValueStore::~SqliteKeyValueStore() { close(); }

std::vector<std::string> SqliteKeyValueStore::outsideDataCacheKeys() {
  return {kPoiCacheKey, kSurfaceCacheKey};
}

QString SqliteKeyValueStore::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/" + kFileName;
}

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::open() {
  const QByteArray file = QFile::encodeName(path_);
  int rc = sqlite3_open_v2(file.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return OpenResult::Failed;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  auto failed = [this](int code) {
    return isSqliteDamage(code) || isSqliteDamage(sqlite3_errcode(db_)) ? OpenResult::Damaged
                                                                        : OpenResult::Failed;
  };

  // journal_mode answers a row with the mode in force.
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (rc != SQLITE_ROW) return failed(rc);

  // With WAL, NORMAL survives application crashes and keeps the file consistent; it only skips the
  // sync on every commit (a save runs on the event thread, once a second during playback).
  rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);

  rc = sqlite3_exec(db_,
                    "CREATE TABLE IF NOT EXISTS entries ("
                    " key TEXT PRIMARY KEY NOT NULL,"
                    " value TEXT NOT NULL,"
                    " bytes INTEGER NOT NULL)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failed(rc);

  // A file with a valid header can still be damaged inside.
  rc = sqliteQuickCheck(db_);
  if (rc != SQLITE_OK) return failed(rc);

  // SQLite compiles a statement against the schema, so these can be prepared only once the entries
  // table exists.
  const struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&get_, "SELECT value FROM entries WHERE key = ?1"},
      {&upsert_,
       "INSERT INTO entries (key, value, bytes) VALUES (?1, ?2, ?3)"
       " ON CONFLICT (key) DO UPDATE SET value = excluded.value, bytes = excluded.bytes"},
      // The other entries on the same side of the quotas as the key: the caches' or the user's.
      {&othersBytes_,
       "SELECT COALESCE(SUM(bytes), 0) FROM entries"
       " WHERE key <> ?1 AND (key IN (SELECT value FROM json_each(?2))) = ?3"},
      {&dropCaches_, "DELETE FROM entries WHERE key IN (SELECT value FROM json_each(?1))"},
      {&totalBytes_, "SELECT COALESCE(SUM(bytes), 0) FROM entries"},
      {&remove_, "DELETE FROM entries WHERE key = ?1"},
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
  };
  for (const auto& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) return failed(rc);
  }
  return OpenResult::Ok;
}

void SqliteKeyValueStore::close() {
  for (sqlite3_stmt** stmt : {&get_, &upsert_, &othersBytes_, &totalBytes_, &remove_, &dropCaches_, &begin_,
                              &commit_, &rollback_}) {
    // Finalizing a null statement does nothing, so this also clears up after an open() that
    // stopped halfway. The statements go before the connection, which SQLite would otherwise keep
    // alive until the last one is finalized.
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  if (db_ != nullptr) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

bool SqliteKeyValueStore::moveDamagedFileAside() {
  setAsidePath_ = setDamagedFileAside(path_);
  return !setAsidePath_.isEmpty();
}

std::optional<std::string> SqliteKeyValueStore::get(std::string_view key) {
  if (db_ == nullptr) return std::nullopt;
  StatementUse use(get_);
  if (!bindText(get_, 1, key)) return std::nullopt;
  if (sqlite3_step(get_) != SQLITE_ROW) return std::nullopt;
  // The value is copied out before the reset in StatementUse makes this pointer invalid. SQLite
  // answers a null pointer for a zero-length value, so below null means a stored empty text, while
  // a missing key has already returned nullopt.
  const auto* text = static_cast<const char*>(sqlite3_column_blob(get_, 0));
  const int size = sqlite3_column_bytes(get_, 0);
  if (text == nullptr) return std::string();
  return std::string(text, static_cast<std::size_t>(size));
}

bool SqliteKeyValueStore::set(std::string_view key, std::string_view value) {
  return write({{std::string(key), std::string(value)}});
}

bool SqliteKeyValueStore::write(const std::vector<std::pair<std::string, std::string>>& entries,
                                const std::vector<std::string>& removals) {
  if (writeOnce(entries, removals)) return true;
  // A disk too full for the user's data: the caches go, and the write is tried once more.
  if ((lastFailure_ & 0xff) != SQLITE_FULL) return false;
  // Cache entries alone are not worth emptying the caches for. An empty list also passes all_of,
  // so a write that only removes keys is not retried; one user entry in the batch is enough for
  // the second try.
  if (std::all_of(entries.begin(), entries.end(), [this](const auto& e) { return isCacheKey(e.first); }))
    return false;
  dropCaches();
  if (makeRoom_) makeRoom_();
  return writeOnce(entries, removals);
}

bool SqliteKeyValueStore::limitFileBytes(std::int64_t bytes) {
  if (db_ == nullptr) return false;
  sqlite3_stmt* pageSize = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &pageSize, nullptr) != SQLITE_OK) return false;
  const std::int64_t size = sqlite3_step(pageSize) == SQLITE_ROW ? sqlite3_column_int64(pageSize, 0) : 0;
  sqlite3_finalize(pageSize);
  if (size <= 0) return false;
  // Rounds down to whole pages: 1,000,000 bytes with 4096-byte pages gives 244 pages, or 999,424
  // bytes. A limit smaller than one page becomes one page.
  const std::string pragma =
      "PRAGMA max_page_count=" + std::to_string(std::max<std::int64_t>(1, bytes / size));
  return sqlite3_exec(db_, pragma.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool SqliteKeyValueStore::writeOnce(const std::vector<std::pair<std::string, std::string>>& entries,
                                    const std::vector<std::string>& removals) {
  lastFailure_ = SQLITE_OK;
  if (db_ == nullptr) return false;
  // An entry larger than its whole quota can never fit, so it is refused before the write lock is
  // taken. lastFailure_ is still SQLITE_OK then, and write() does not drop the caches for it.
  for (const auto& [key, value] : entries) {
    const std::int64_t quota = isCacheKey(key) ? cacheQuotaBytes_ : quotaBytes_;
    if (static_cast<std::int64_t>(key.size() + value.size()) > quota) return false;
  }
  {
    // IMMEDIATE takes the write lock at once, so no other connection can change the sums that the
    // quota checks read before the commit.
    StatementUse use(begin_);
    if (sqlite3_step(begin_) != SQLITE_DONE) return false;
  }
  bool ok = true;
  // Removals come first so that the room they free counts for the entries; a key in both lists
  // ends up stored.
  for (const std::string& key : removals) {
    if (!ok) break;
    StatementUse use(remove_);
    ok = bindText(remove_, 1, key) && sqlite3_step(remove_) == SQLITE_DONE;
  }
  // Each check sees the entries written before it. With a quota of 100 and A at 60 and B at 30,
  // writing A as 50 passes (30 + 50), then B as 60 fails (50 + 60), and the rollback brings A back
  // to 60.
  for (const auto& [key, value] : entries) {
    if (!ok) break;
    ok = upsertWithinQuota(key, value);
  }
  if (ok) {
    StatementUse use(commit_);
    ok = sqlite3_step(commit_) == SQLITE_DONE;
  }
  if (!ok) lastFailure_ = sqlite3_errcode(db_);  // before the rollback answers its own
  // After some errors, a full disk among them, SQLite may already have rolled back by itself;
  // autocommit is on again then, and a ROLLBACK would only fail.
  if (!ok && sqlite3_get_autocommit(db_) == 0) {
    StatementUse use(rollback_);
    sqlite3_step(rollback_);
  }
  return ok;
}

bool SqliteKeyValueStore::isCacheKey(std::string_view key) const {
  return std::find(cacheKeys_.begin(), cacheKeys_.end(), key) != cacheKeys_.end();
}

void SqliteKeyValueStore::dropCaches() {
  {
    // The block ends the DELETE's use before the checkpoint runs. This must be called outside a
    // transaction, because SQLite refuses a checkpoint on a connection that is in the middle of a
    // write.
    StatementUse use(dropCaches_);
    if (!bindText(dropCaches_, 1, cacheKeysJson_) || sqlite3_step(dropCaches_) != SQLITE_DONE) return;
  }
  // Their pages are reused by the next write; the log they were written to is given back to the disk.
  sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

// The sum leaves out the key's own old row, so replacing a value is charged only for the new one.
// With a quota of 1000, a 5-byte key and a 95-byte value fit beside 900 other bytes but not beside
// 901. The third parameter picks the side: 1 sums the cache keys, 0 the rest.
bool SqliteKeyValueStore::upsertWithinQuota(std::string_view key, std::string_view value) {
  const auto bytes = static_cast<std::int64_t>(key.size() + value.size());
  {
    // What the other entries hold: the entry itself is replaced.
    const bool cache = isCacheKey(key);
    StatementUse use(othersBytes_);
    if (!bindText(othersBytes_, 1, key) || !bindText(othersBytes_, 2, cacheKeysJson_) ||
        sqlite3_bind_int(othersBytes_, 3, cache ? 1 : 0) != SQLITE_OK ||
        sqlite3_step(othersBytes_) != SQLITE_ROW ||
        sqlite3_column_int64(othersBytes_, 0) + bytes > (cache ? cacheQuotaBytes_ : quotaBytes_))
      return false;
  }
  StatementUse use(upsert_);
  return bindText(upsert_, 1, key) && bindText(upsert_, 2, value) &&
         sqlite3_bind_int64(upsert_, 3, bytes) == SQLITE_OK && sqlite3_step(upsert_) == SQLITE_DONE;
}

bool SqliteKeyValueStore::remove(std::string_view key) {
  if (db_ == nullptr) return false;
  StatementUse use(remove_);
  // Also true when the key was not stored: a DELETE that matches no row still ends in SQLITE_DONE.
  return bindText(remove_, 1, key) && sqlite3_step(remove_) == SQLITE_DONE;
}

std::int64_t SqliteKeyValueStore::usedBytes() {
  if (db_ == nullptr) return -1;
  StatementUse use(totalBytes_);
  // COALESCE turns the NULL sum of an empty table into 0, so -1 is left to mean failure.
  if (sqlite3_step(totalBytes_) != SQLITE_ROW) return -1;
  return sqlite3_column_int64(totalBytes_, 0);
}

}  // namespace crestova
