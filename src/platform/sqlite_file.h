#pragma once
// What the SQLite stores share about their files: telling damage from other failures, checking a file
// that opened, and keeping a damaged file for the user while the store starts afresh.

#include <QString>

struct sqlite3;

namespace crestova {

// A result code that says the file is not a database or is corrupt (as opposed to busy, full, denied).
bool isSqliteDamage(int code);

// PRAGMA quick_check: 0 (SQLITE_OK) when healthy, SQLITE_CORRUPT when the check finds damage, or the
// code that stopped the check.
int sqliteQuickCheck(sqlite3* db);

// Renames the file at path, with its journal files, to "<path>.damaged-<UTC stamp>[-n]". Answers the new
// path, or empty when the file could not be moved.
QString setDamagedFileAside(const QString& path);

}  // namespace crestova
