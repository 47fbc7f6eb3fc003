#pragma once
// The one place that knows where the public services live. The environment variable
// CRESTOVA_SERVICES_URL moves all of them under another base (tests, offline demo).

#include <array>
#include <string>
#include <string_view>

namespace crestova {

struct ServiceHosts {
  std::string openFreeMap;       // styles, vector tiles, glyphs, sprites
  std::string terrain;           // Terrarium tiles: terrain + "/terrarium/{z}/{x}/{y}.png"
  std::string terrainRegistry;   // page the terrain attribution links to
  std::array<std::string, 3> overpass;  // full interpreter endpoints
  std::string openMeteo;
  std::string photon;
  std::string traileasy;
  std::string brouter;
  std::string versionFile;       // full address of the version file

  static ServiceHosts publicDefaults();
  // base "http://127.0.0.1:8765" gives "http://127.0.0.1:8765/openfreemap", ... for every service.
  static ServiceHosts underBase(std::string_view base);
  // publicDefaults(), or underBase($CRESTOVA_SERVICES_URL) when that is set and not empty.
  static ServiceHosts fromEnvironment();
};

inline constexpr const char* kServicesUrlVariable = "CRESTOVA_SERVICES_URL";

}  // namespace crestova
