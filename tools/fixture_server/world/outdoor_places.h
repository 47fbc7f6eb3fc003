#pragma once
// What the Overpass stand-in knows of the fixture world: huts by the lakes, shelters and springs along
// the trails, fountains in the villages, summits on the peaks (one left unnamed), and roads and trails
// with highway and surface tags. Deterministic; derived from the relief and the base map.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixture_server/world/map_features.h"

namespace crestova::fixture {

struct OsmNode {
  std::int64_t id = 0;
  double lon = 0.0;
  double lat = 0.0;
  std::map<std::string, std::string> tags;
};

struct OsmWay {
  std::int64_t id = 0;
  std::map<std::string, std::string> tags;
  std::vector<std::pair<double, double>> points;  // lon, lat
};

struct OutdoorPlaces {
  std::vector<OsmNode> nodes;
  std::vector<OsmWay> ways;
};

// Takes about as long as buildWorldFeatures, whose result it reads.
OutdoorPlaces buildOutdoorPlaces(const WorldFeatures& world);

}  // namespace crestova::fixture
