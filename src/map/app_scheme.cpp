/*
 * Decides what an address of the application's scheme may lead to. Two separate questions are
 * asked of a URL, both starting with isAppOrigin: resolveAppResource matches the path against the
 * embedded files, and serviceTarget unpacks the address in a "/svc" query and checks it against
 * the configured bases. Both return an answer or nothing; reading the file or sending the request
 * is left to the caller.
 */
#include "map/app_scheme.h"

#include <QDirIterator>
#include <QSet>
#include <QUrlQuery>
#include <QWebEngineUrlScheme>

#include "services/offline_map_files.h"

namespace crestova {

namespace {

constexpr const char* kWebRoot = ":/crestova/web";

// Every embedded page file, by its path under the scheme ("/index.html").
const QSet<QString>& embeddedFiles() {
  // The resource tree is walked once, on the first call, and later calls use the same set. Cutting
  // off the root leaves the leading slash, as in a URL's path.
  static const QSet<QString> files = [] {
    QSet<QString> found;
    QDirIterator it(kWebRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found.insert(it.next().mid(QString(kWebRoot).size()));
    return found;
  }();
  return files;
}

QByteArray mimeTypeFor(const QString& path) {
  static const QList<QPair<QString, QByteArray>> types = {
      {".html", "text/html"},    {".js", "text/javascript"}, {".css", "text/css"},
      {".svg", "image/svg+xml"}, {".png", "image/png"},      {".json", "application/json"},
  };
  for (const auto& [suffix, type] : types) {
    if (path.endsWith(suffix)) return type;
  }
  return "application/octet-stream";
}

bool isAppOrigin(const QUrl& url) {
  // QUrl gives -1 when no port is written, so an address with an explicit port is refused.
  return url.scheme() == kAppScheme && url.host() == kAppHost && url.port() == -1 && url.userInfo().isEmpty();
}

// Dot segments, and what some servers read as separators or string ends: a backslash, a doubled
// slash, a NUL byte. Each could step out of a service's base on the far side.
bool leavesItsFolder(const QString& decodedPath) {
  if (decodedPath.contains('\\') || decodedPath.contains(QChar(0)) || decodedPath.contains("//")) return true;
  const auto segments = decodedPath.split('/');
  return std::any_of(segments.begin(), segments.end(),
                     [](const QString& s) { return s == "." || s == ".."; });
}

}  // namespace

void registerAppScheme() {
  QWebEngineUrlScheme scheme(kAppScheme);
  scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                  QWebEngineUrlScheme::CorsEnabled | QWebEngineUrlScheme::ContentSecurityPolicyIgnored);
  QWebEngineUrlScheme::registerScheme(scheme);
}

QUrl appUrl(const QString& path) { return QUrl(QString("%1://%2%3").arg(kAppScheme, kAppHost, path)); }

std::optional<AppResource> resolveAppResource(const QUrl& url) {
  if (!isAppOrigin(url) || url.hasQuery() || url.hasFragment()) return std::nullopt;
  // Compare the path as sent, encoded: "%2e%2e" must not become ".." after the check.
  const QString path = url.path(QUrl::FullyEncoded);
  if (path.contains("..") || path.contains('%') || path.contains('\\') || path.startsWith("//")) {
    return std::nullopt;
  }
  // Qt keeps this script in its own resources, outside kWebRoot, so the lookup below would not
  // find it.
  if (path == "/qwebchannel.js") return AppResource{":/qtwebchannel/qwebchannel.js", "text/javascript"};
  if (!embeddedFiles().contains(path)) return std::nullopt;
  return AppResource{kWebRoot + path, mimeTypeFor(path)};
}

std::optional<std::string> serviceTarget(const QUrl& url, const ServiceHosts& hosts) {
  if (!isAppOrigin(url) || url.path() != "/svc") return std::nullopt;
  const QUrlQuery query(url);
  const auto items = query.queryItems(QUrl::FullyDecoded);
  // Exactly one parameter: an address whose own '&' was not encoded splits into more items and is
  // refused.
  if (items.size() != 1 || items.front().first != "u") return std::nullopt;
  // The renderer leaves the spaces of font stacks as they are; sent, they are percent-encoded.
  const QString address = QString::fromStdString(asRequested(items.front().second.toStdString()));
  const QUrl target(address, QUrl::StrictMode);
  // The path is tested fully decoded, so "%2e%2e" is caught like "..".
  if (!target.isValid() || target.isRelative() || !target.userInfo().isEmpty() ||
      (target.scheme() != "http" && target.scheme() != "https") ||
      leavesItsFolder(target.path(QUrl::FullyDecoded))) {
    return std::nullopt;
  }
  auto underBase = [&](const std::string& baseText) {
    if (baseText.empty()) return false;
    const QUrl base(QString::fromStdString(baseText));
    QString basePath = base.path();
    while (basePath.endsWith('/')) basePath.chop(1);
    // The slash after the trimmed base path makes the match end at a folder: a base path "/tiles/"
    // covers "/tiles/3/1" but not "/tiles2/3". Ports are compared as written, so an explicit 443
    // differs from none.
    return base.scheme() == target.scheme() && base.host() == target.host() &&
           base.port(-1) == target.port(-1) && target.path().startsWith(basePath + "/");
  };
  if (!underBase(hosts.openFreeMap) && !underBase(hosts.terrain)) return std::nullopt;
  return address.toStdString();
}

}  // namespace crestova
