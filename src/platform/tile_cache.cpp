/*
 * Stores HTTP responses in two SQLite tables of the same shape, one for tiles and one for other
 * map files. The public methods differ mainly in their SQL and share the read and write helpers,
 * which rely on a fixed order of columns and parameters. The constructor opens the file, and if it
 * is damaged moves it away and tries once more. If no connection results, db_ stays null and each
 * lookup or write reports a miss or a failure instead of crashing.
 */
#include "platform/tile_cache.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <nlohmann/json.hpp>

#include "codec/json_nesting.h"
#include "platform/sqlite_file.h"

namespace crestova {

namespace {

// Finalizes on every path out of a query.
class Statement {
 public:
  // A null connection or SQL that does not compile leaves the statement null; callers test it
  // before binding or stepping.
  Statement(sqlite3* db, const char* sql) {
    if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }
  // Parameter indexes start at 1, while result columns start at 0. SQLite copies the text, so the
  // view need not outlive the call, and the explicit length means it need not end in a null byte.
  bool bindText(int index, std::string_view text) {
    return sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
           SQLITE_OK;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The SQL must take the address as ?1 and select status, headers and body in that order.
// Everything is copied out before the statement is finalized, since SQLite's column pointers die
// with it.
std::optional<CachedResponse> readResponse(sqlite3* db, const char* sql, std::string_view url) {
  Statement st(db, sql);
  if (!st || !st.bindText(1, url) || sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
  CachedResponse response;
  response.status = sqlite3_column_int(st.get(), 0);
  const auto* headers = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
  auto parsed = codec::parseJsonWithinLimit<nlohmann::json>(headers ? headers : "");
  // If the headers are not a JSON object the response is still a hit, only without headers; values
  // that are not strings are skipped.
  if (parsed.is_object()) {
    for (const auto& [name, value] : parsed.items()) {
      if (value.is_string()) response.headers[name] = value.get<std::string>();
    }
  }
  const void* body = sqlite3_column_blob(st.get(), 2);
  int size = sqlite3_column_bytes(st.get(), 2);
  // SQLite returns a null pointer for an empty blob, so an empty body is left as it is.
  if (body != nullptr && size > 0) response.body.assign(static_cast<const char*>(body), size);
  return response;
}

bool writeResponse(sqlite3* db, const char* sql, std::string_view url, const CachedResponse& response) {
  Statement st(db, sql);
  if (!st || !st.bindText(1, url)) return false;
  std::string headers = nlohmann::json(response.headers).dump();
  // The data pointer of an empty std::string is not null, so an empty body is bound as a blob of
  // length zero and meets the column's NOT NULL.
  if (sqlite3_bind_int(st.get(), 2, response.status) != SQLITE_OK || !st.bindText(3, headers) ||
      sqlite3_bind_blob(st.get(), 4, response.body.data(), static_cast<int>(response.body.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    return false;
  }
  return sqlite3_step(st.get()) == SQLITE_DONE;
}

}  // namespace

QString TileCache::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/" + kName + ".sqlite";
}

TileCache::TileCache(const QString& path) {
  // SQLite creates the file but not its folder.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // A damaged file is kept for the user; the cache starts empty rather than staying off for good.
  if (open(path) == OpenResult::Damaged) {
    setAsidePath_ = setDamagedFileAside(path);
    // Tried again only once the damaged file is out of the way. The outcome shows in db_, which
    // isOpen() reads.
    if (!setAsidePath_.isEmpty()) open(path);
  }
}

TileCache::OpenResult TileCache::open(const QString& path) {
  int rc =
      sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to two seconds for a lock held by another connection, such as that of another
    // thread's TileCache, before giving up.
    sqlite3_busy_timeout(db_, 2000);
    // A file that is not a database (or cannot be written) fails here, not on first use.
    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(
          db_,
          "CREATE TABLE IF NOT EXISTS responses(url TEXT PRIMARY KEY NOT NULL, status INTEGER NOT NULL, "
          "headers TEXT NOT NULL, body BLOB NOT NULL)",
          nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(
          db_,
          "CREATE TABLE IF NOT EXISTS map_files(url TEXT PRIMARY KEY NOT NULL, status INTEGER NOT NULL, "
          "headers TEXT NOT NULL, body BLOB NOT NULL)",
          nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqliteQuickCheck(db_);
    if (rc == SQLITE_OK) return OpenResult::Ok;
  }
  // Judged before closing, because the connection's own error code is read too.
  const bool damaged = isSqliteDamage(rc) || (db_ != nullptr && isSqliteDamage(sqlite3_errcode(db_)));
  // A failed open can still leave a handle that must be closed; closing null does nothing.
  sqlite3_close(db_);
  db_ = nullptr;
  return damaged ? OpenResult::Damaged : OpenResult::Failed;
}

TileCache::~TileCache() { sqlite3_close(db_); }

std::optional<CachedResponse> TileCache::find(std::string_view url) {
  return readResponse(db_, "SELECT status, headers, body FROM responses WHERE url = ?1", url);
}

std::optional<CachedResponse> TileCache::findMapFile(std::string_view url) {
  return readResponse(db_, "SELECT status, headers, body FROM map_files WHERE url = ?1", url);
}

// Selects a constant, so the check does not load the body.
bool TileCache::contains(std::string_view url) {
  Statement st(db_, "SELECT 1 FROM responses WHERE url = ?1");
  return st && st.bindText(1, url) && sqlite3_step(st.get()) == SQLITE_ROW;
}

bool TileCache::store(std::string_view url, const CachedResponse& response) {
  return writeResponse(db_,
                       "INSERT OR REPLACE INTO responses(url, status, headers, body) VALUES(?1, ?2, ?3, ?4)",
                       url, response);
}

bool TileCache::storeMapFile(std::string_view url, const CachedResponse& response) {
  return writeResponse(db_,
                       "INSERT OR REPLACE INTO map_files(url, status, headers, body) VALUES(?1, ?2, ?3, ?4)",
                       url, response);
}

std::optional<std::int64_t> TileCache::count() {
  Statement st(db_, "SELECT COUNT(*) FROM responses");
  // COUNT(*) gives a row even for an empty table, so zero means empty and none means failure.
  if (!st || sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(st.get(), 0);
}

bool TileCache::clear() {
  if (db_ == nullptr) return false;
  if (exec(db_, "BEGIN; DELETE FROM responses; DELETE FROM map_files; COMMIT;")) return true;
  // A failed DELETE stops the script with the transaction still open; rolling back restores both
  // tables and frees the connection for later writes.
  exec(db_, "ROLLBACK");
  return false;
}

}  // namespace crestova
