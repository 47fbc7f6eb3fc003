/*
 * Fills in one address per service, either the public ones or paths under a single base, and lets
 * the environment choose between them. Both builders set every field, so a new service needs a
 * line in each.
 */
#include "services/service_hosts.h"

#include <cstdlib>

namespace crestova {

ServiceHosts ServiceHosts::publicDefaults() {
  ServiceHosts h;
  h.openFreeMap = "https://tiles.openfreemap.org";
  h.terrain = "https://s3.amazonaws.com/elevation-tiles-prod";
  h.terrainRegistry = "https://registry.opendata.aws/terrain-tiles/";
  h.overpass = {"https://overpass-api.de/api/interpreter", "https://overpass.private.coffee/api/interpreter",
                "https://maps.mail.ru/osm/tools/overpass/api/interpreter"};
  h.openMeteo = "https://api.open-meteo.com";
  h.photon = "https://photon.komoot.io";
  h.traileasy = "https://api.traileasy.app";
  h.brouter = "https://brouter.de";
  h.versionFile = "https://crestova.app/version.json";
  return h;
}

ServiceHosts ServiceHosts::underBase(std::string_view baseIn) {
  // Each path below brings its own slash, so trailing ones are cut: "x//" gives "x/photon". A base
  // of slashes alone becomes empty and gives "/photon".
  std::string base(baseIn);
  while (!base.empty() && base.back() == '/') base.pop_back();
  ServiceHosts h;
  h.openFreeMap = base + "/openfreemap";
  h.terrain = base + "/terrain";
  h.terrainRegistry = base + "/terrain-registry";
  // Three different paths, so a server under the base can tell the endpoints apart.
  h.overpass = {base + "/overpass1/api/interpreter", base + "/overpass2/api/interpreter",
                base + "/overpass3/osm/tools/overpass/api/interpreter"};
  h.openMeteo = base + "/open-meteo";
  h.photon = base + "/photon";
  h.traileasy = base + "/traileasy";
  h.brouter = base + "/brouter";
  h.versionFile = base + "/site/version.json";
  return h;
}

ServiceHosts ServiceHosts::fromEnvironment() {
  const char* base = std::getenv(kServicesUrlVariable);
  // getenv gives null for an unset variable, so that is tested before the first character is read.
  if (base != nullptr && *base != '\0') return underBase(base);
  return publicDefaults();
}

}  // namespace crestova
