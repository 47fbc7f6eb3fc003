#pragma once
// The whole application in a test: its store, caches and tiles go to a temporary home, and every
// service to the fixture server. The user's own data stays untouched.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include "app/application.h"
#include "e2e/window_test.h"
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

// The application's map, and the next one after each rebuild of the window's content.
inline void watchPageErrors(PageErrors& errors, Application& app) {
  errors.watch(app.mapView());
  QObject::connect(&app, &Application::restarted, &errors, [&errors, &app] { errors.watch(app.mapView()); });
}

}  // namespace crestova::testing_support
