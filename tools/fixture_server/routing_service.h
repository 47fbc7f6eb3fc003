#pragma once
// BRouter's /brouter endpoint over the fixture world: legs found as least-cost paths across the relief,
// each profile with its own cost of climbing, answered in BRouter's GeoJSON; a point outside the range
// is "on an island". /test/brouter-status/<code>/brouter answers every request with that status.

#include <QByteArray>

#include "fixture_server/http_server.h"

namespace crestova::fixture {

void installRoutingService(HttpServer& server, const QByteArray& brouterPath);

// The form-encoded value of one query parameter ('+' is a space).
QString formValue(const HttpRequest& request, const QString& key);

}  // namespace crestova::fixture
