#pragma once
// The whole application in a test: its store, caches and tiles go to a temporary home, and every
// service to the fixture server. The user's own data stays untouched.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "services/service_hosts.h"

namespace crestova::testing_support {

inline void useTemporaryHome(const QTemporaryDir& home, const QString& servicesUrl) {
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
  qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  qputenv(kServicesUrlVariable, servicesUrl.toUtf8());
}

inline void forgetServices() { qunsetenv(kServicesUrlVariable); }

}  // namespace crestova::testing_support
