#pragma once
// Everything the fixture server answers, installed on one HttpServer.

#include "fixture_server/http_server.h"
#include "fixture_server/overpass_service.h"
#include "fixture_server/terrain_tiles.h"
#include "fixture_server/world_data.h"

namespace crestova::fixture {

class Routes {
 public:
  explicit Routes(HttpServer& server);

 private:
  TerrainTiles terrain_;
  WorldData world_;
  OverpassService overpass_;
};

}  // namespace crestova::fixture
