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
#include "support/temporary_home.h"

namespace crestova::testing_support {

inline void useTemporaryHome(const QTemporaryDir& home, const QString& servicesUrl) {
  useTemporaryHome(home);
  qputenv(kServicesUrlVariable, servicesUrl.toUtf8());
}

inline void forgetServices() { qunsetenv(kServicesUrlVariable); }

// The application's map, and the next one after each rebuild of the window's content.
inline void watchPageErrors(PageErrors& errors, Application& app) {
  errors.watch(app.mapView());
  QObject::connect(&app, &Application::restarted, &errors, [&errors, &app] { errors.watch(app.mapView()); });
}

}  // namespace crestova::testing_support
