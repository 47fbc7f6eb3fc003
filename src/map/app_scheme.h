#pragma once
// The application's own URL scheme, "crestova://app/...": it serves the embedded page files by
// exact name and forwards the map's service requests ("/svc?u=<address>") to the configured
// service bases. Nothing else is reachable through it.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <string>

#include "services/service_hosts.h"

namespace crestova {

inline constexpr const char* kAppScheme = "crestova";
inline constexpr const char* kAppHost = "app";

// Must run before the QApplication is created.
void registerAppScheme();

QUrl appUrl(const QString& path);  // appUrl("/index.html") -> crestova://app/index.html

struct AppResource {
  QString resourcePath;  // ":/..." in the executable's resources
  QByteArray mimeType;
};

// The embedded file for a request address, or none: only exact names of the embedded files
// match; "..", absolute and unknown paths do not.
std::optional<AppResource> resolveAppResource(const QUrl& url);

// The service address a "/svc" request asks for, when it lies under the OpenFreeMap or terrain
// base of hosts; none otherwise (other hosts, other services, credentials, and paths with dot segments,
// backslashes, doubled slashes or NUL bytes, encoded or not).
std::optional<std::string> serviceTarget(const QUrl& url, const ServiceHosts& hosts);

}  // namespace crestova
