/*
 * Recognizes damage in SQLite result codes, checks an open database and renames a damaged file.
 * The stores close their connection before calling setDamagedFileAside. Opening the same path
 * afterwards then creates a new file.
 */
#include "platform/sqlite_file.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <string_view>

namespace crestova {

bool isSqliteDamage(int code) {
  // Extended codes carry the primary code in their low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int sqliteQuickCheck(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(stmt);
  int result = rc;
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The first row decides: it is "ok" or describes the first problem found.
    result = text != nullptr && std::string_view(text) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
  }
  sqlite3_finalize(stmt);
  return result;
}

QString setDamagedFileAside(const QString& path) {
  const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-hhmmss");
  QString target = path + ".damaged-" + stamp;
  // A second damaged file within the same second gets the ending "-2", so an earlier one is kept.
  for (int n = 2; QFileInfo::exists(target); ++n) target = path + ".damaged-" + stamp + "-" + QString::number(n);
  if (!QFile::rename(path, target)) return {};
  // The journal files belong to the damaged file; left in place they would be replayed into the new one.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, target + suffix)) {
      QFile::remove(path + suffix);
    }
  }
  return target;
}

}  // namespace crestova
