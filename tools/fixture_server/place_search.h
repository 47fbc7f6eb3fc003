#pragma once
// Photon's /api/ endpoint over a small gazetteer of the fixture world: villages in the valleys,
// summits, and huts by the lakes, found by any part of their name, answered in Photon's GeoJSON.

#include <QByteArray>

#include "fixture_server/http_server.h"

namespace crestova::fixture {

void installPlaceSearch(HttpServer& server, const QByteArray& photonPath);

}  // namespace crestova::fixture
