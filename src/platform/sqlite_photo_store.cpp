/*
 * Stores photos with their position and image in SQLite, opening a fresh connection for each
 * operation, so calls share no handle, only the path and the file behind it. A photo is either put
 * straight under a track key, or staged under a batch name and moved to its track by
 * commitStaged() in one transaction; listPhotos() does not see staged rows. discardStaged() clears
 * batches that were never committed. The constructor checks the file for damage before the other
 * calls use it, and failures come back as an empty list, nullopt or false.
 */
#include "platform/sqlite_photo_store.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>

#include "platform/sqlite_file.h"

namespace crestova {

namespace {

constexpr int kBusyTimeoutMs = 5000;

// One connection for one operation; the schema is created when missing.
class Connection {
 public:
  explicit Connection(const QString& path) {
    const QByteArray file = QFile::encodeName(path);
    code_ = sqlite3_open_v2(file.constData(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code_ != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails, and it has to be closed as
      // well. code_ keeps the reason.
      close();
      return;
    }
    // Set before the schema runs, since switching the journal mode or creating a table may itself
    // have to wait for a lock.
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Runs on each opening because synchronous belongs to the connection, not to the file. The two
    // tables differ only in their first column, which lets commitStaged() copy rows column by
    // column.
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS photos ("
        " track_key TEXT NOT NULL, id TEXT NOT NULL,"
        " lng REAL NOT NULL, lat REAL NOT NULL, taken_at INTEGER, filename TEXT NOT NULL, caption TEXT,"
        " image BLOB NOT NULL, PRIMARY KEY (track_key, id));"
        "CREATE INDEX IF NOT EXISTS photos_track_key ON photos (track_key);"
        "CREATE TABLE IF NOT EXISTS staged_photos ("
        " batch TEXT NOT NULL, id TEXT NOT NULL,"
        " lng REAL NOT NULL, lat REAL NOT NULL, taken_at INTEGER, filename TEXT NOT NULL, caption TEXT,"
        " image BLOB NOT NULL, PRIMARY KEY (batch, id));";
    code_ = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr);
    if (code_ != SQLITE_OK) close();
  }
  ~Connection() { close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* db() const { return db_; }
  explicit operator bool() const { return db_ != nullptr; }
  // Why the connection is closed (SQLITE_OK when it is open).
  int code() const { return code_; }

 private:
  void close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  sqlite3* db_ = nullptr;
  int code_ = SQLITE_OK;
};

// True when the file at path is there but damaged: a file that is not a database fails the schema,
// one with torn pages fails the quick check.
bool isDamaged(const QString& path) {
  // Tested first because opening a Connection would create the missing file. The connection is
  // closed again on return, before the constructor renames a damaged file.
  if (!QFile::exists(path)) return false;
  Connection connection(path);
  if (!connection) return isSqliteDamage(connection.code());
  return isSqliteDamage(sqliteQuickCheck(connection.db()));
}

class Statement {
 public:
  // A null db leaves the statement null, so callers can test the statement alone and need not
  // check the connection first.
  Statement(sqlite3* db, const char* sql) {
    if (db && sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

  // Copies the value, so it need not outlive the call. An empty view is bound as an empty text,
  // since a null pointer would bind SQL NULL, which no comparison matches and the NOT NULL columns
  // refuse.
  void text(int index, std::string_view value) {
    sqlite3_bind_text64(stmt_, index, value.empty() ? "" : value.data(), value.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The text is fetched before its size, so that the byte count is that of the UTF-8 form; NULL
// becomes an empty string.
std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
              : std::string();
}

}  // namespace

SqlitePhotoStore::SqlitePhotoStore() : SqlitePhotoStore(defaultPath()) {}

SqlitePhotoStore::SqlitePhotoStore(const QString& path) : path_(path) {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  // A damaged file is kept for the user; the store starts empty rather than failing every call.
  if (isDamaged(path_)) setAsidePath_ = setDamagedFileAside(path_);
}

QString SqlitePhotoStore::defaultPath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/" + kFileName;
}

std::vector<PhotoRecord> SqlitePhotoStore::listPhotos(std::string_view trackKey) {
  std::vector<PhotoRecord> photos;
  Connection connection(path_);
  // Leaves the image column out, so listing a track does not load its pictures; getPhotoBlob()
  // fetches them one at a time.
  Statement select(
      connection.db(),
      "SELECT id, lng, lat, taken_at, filename, caption FROM photos WHERE track_key = ?1 ORDER BY id");
  if (!select) return photos;
  select.text(1, trackKey);
  sqlite3_stmt* s = select.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    PhotoRecord photo;
    photo.id = columnText(s, 0);
    photo.lng = sqlite3_column_double(s, 1);
    photo.lat = sqlite3_column_double(s, 2);
    if (!std::isfinite(photo.lng) || !std::isfinite(photo.lat)) continue;
    // A NULL time stays unset, which keeps an unknown time apart from a stored 0.
    if (sqlite3_column_type(s, 3) == SQLITE_INTEGER) photo.takenAtMs = sqlite3_column_int64(s, 3);
    photo.filename = columnText(s, 4);
    if (sqlite3_column_type(s, 5) == SQLITE_TEXT) photo.caption = columnText(s, 5);
    photos.push_back(std::move(photo));
  }
  // The loop also ends on an error, and the rows read so far are then dropped rather than passed
  // off as the full list.
  if (rc != SQLITE_DONE) return {};
  return photos;
}

std::optional<PhotoBytes> SqlitePhotoStore::getPhotoBlob(std::string_view trackKey, std::string_view id) {
  Connection connection(path_);
  Statement select(connection.db(), "SELECT image FROM photos WHERE track_key = ?1 AND id = ?2");
  if (!select) return std::nullopt;
  select.text(1, trackKey);
  select.text(2, id);
  if (sqlite3_step(select.get()) != SQLITE_ROW) return std::nullopt;
  // The bytes belong to the statement and are copied before it is finalized. A row with a
  // zero-length image gives empty bytes, while a missing row gives nullopt.
  const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(select.get(), 0));
  const int size = sqlite3_column_bytes(select.get(), 0);
  return data ? PhotoBytes(data, data + size) : PhotoBytes{};
}

bool SqlitePhotoStore::putPhoto(std::string_view trackKey, const PhotoRecord& meta, const PhotoBytes& image) {
  // The fragment names the table and its key column and opens the parenthesis that insertRow()
  // closes. It goes into the SQL as it is, so it must stay a constant; values are bound.
  return insertRow("photos (track_key", trackKey, meta, image);
}

bool SqlitePhotoStore::stagePhoto(std::string_view batch, const PhotoRecord& meta, const PhotoBytes& image) {
  return insertRow("staged_photos (batch", batch, meta, image);
}

// Moves a batch as a whole or not at all. If the batch holds photos a and b and the track already
// has b and c, the track ends with a, the batch's b, and c, and the batch is gone. A batch without
// rows succeeds and changes nothing.
bool SqlitePhotoStore::commitStaged(std::string_view batch, std::string_view trackKey) {
  Connection connection(path_);
  if (!connection) return false;
  sqlite3* db = connection.db();
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  Statement move(
      db,
      "INSERT OR REPLACE INTO photos (track_key, id, lng, lat, taken_at, filename, caption, image)"
      " SELECT ?2, id, lng, lat, taken_at, filename, caption, image FROM staged_photos WHERE batch = ?1");
  Statement drop(db, "DELETE FROM staged_photos WHERE batch = ?1");
  bool ok = move && drop;
  if (ok) {
    move.text(1, batch);
    move.text(2, trackKey);
    drop.text(1, batch);
    // The copy must finish before the delete, which removes the rows it reads from.
    ok = sqlite3_step(move.get()) == SQLITE_DONE && sqlite3_step(drop.get()) == SQLITE_DONE;
  }
  if (ok) ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok && sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  return ok;
}

void SqlitePhotoStore::discardStaged(std::string_view exceptBatch) {
  Connection connection(path_);
  Statement drop(connection.db(), "DELETE FROM staged_photos WHERE batch <> ?1");
  if (!drop) return;
  // An empty exceptBatch is bound as a text and so clears every named batch; as NULL it would make
  // the comparison NULL and delete nothing.
  drop.text(1, exceptBatch);
  sqlite3_step(drop.get());
}

bool SqlitePhotoStore::insertRow(const char* tableAndKey, std::string_view key, const PhotoRecord& meta,
                                 const PhotoBytes& image) {
  Connection connection(path_);
  const std::string sql = std::string("INSERT OR REPLACE INTO ") + tableAndKey +
                          ", id, lng, lat, taken_at, filename, caption, image)"
                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
  Statement insert(connection.db(), sql.c_str());
  if (!insert) return false;
  sqlite3_stmt* s = insert.get();
  insert.text(1, key);
  insert.text(2, meta.id);
  // SQLite stores NaN as NULL, which the NOT NULL columns refuse, so a photo with such a
  // coordinate makes the insert fail.
  sqlite3_bind_double(s, 3, meta.lng);
  sqlite3_bind_double(s, 4, meta.lat);
  // A parameter left unbound is NULL, which is how a missing time or caption is stored.
  if (meta.takenAtMs) sqlite3_bind_int64(s, 5, *meta.takenAtMs);
  insert.text(6, meta.filename);
  if (meta.caption) insert.text(7, *meta.caption);
  // A zero-length blob must stay a blob, not become NULL.
  sqlite3_bind_blob64(s, 8, image.empty() ? static_cast<const void*>("") : image.data(), image.size(),
                      SQLITE_STATIC);
  // The image is bound without a copy, which holds because the statement is stepped here and
  // finalized before the caller's buffer can go.
  return sqlite3_step(s) == SQLITE_DONE;
}

void SqlitePhotoStore::removePhoto(std::string_view trackKey, std::string_view id) {
  Connection connection(path_);
  Statement remove(connection.db(), "DELETE FROM photos WHERE track_key = ?1 AND id = ?2");
  if (!remove) return;
  remove.text(1, trackKey);
  remove.text(2, id);
  sqlite3_step(remove.get());
}

}  // namespace crestova
