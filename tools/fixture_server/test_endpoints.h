#pragma once
// Endpoints under /test/ that let the tests provoke statuses, delays, validators and caching.

#include "fixture_server/http_server.h"

namespace crestova::fixture {

void installTestEndpoints(HttpServer& server);

}  // namespace crestova::fixture
