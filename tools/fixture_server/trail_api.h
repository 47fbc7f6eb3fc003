#pragma once
// The Traileasy trail API over the fixture world: "<base>/functions/v1/trails/embed/<slug>" answers a
// trail with its route and elevation profile. The slug "http-<code>" answers that status instead, and
// "/test/traileasy-status?code=<code>" makes every trail answer it until "code=0".

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fixture_server/http_server.h"

namespace crestova::fixture {

// The slugs served, in a stable order.
std::vector<std::string> trailSlugs();
// The answer for a slug; null when there is no such trail.
nlohmann::json trailAnswer(const std::string& slug);

void installTrailApi(HttpServer& server, const QByteArray& traileasyPath);

}  // namespace crestova::fixture
