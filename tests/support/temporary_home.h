#pragma once
// The application's store, caches and settings under a temporary home: nothing of the user's,
// nothing of an earlier run.

#include <QByteArray>
#include <QTemporaryDir>

namespace crestova::testing_support {

inline void useTemporaryHome(const QTemporaryDir& home) {
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
  qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
}

}  // namespace crestova::testing_support
