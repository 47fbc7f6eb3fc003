#pragma once
// The product's web site: the version file the update check reads ("<site>/version.json") and the
// download page it links to ("<site>/app/"). "/test/version?set=V" changes the version served.

#include <QByteArray>

#include "fixture_server/http_server.h"

namespace crestova::fixture {

inline constexpr const char* kServedVersion = "0.2.0";

void installProductSite(HttpServer& server, const QByteArray& versionFilePath);

}  // namespace crestova::fixture
