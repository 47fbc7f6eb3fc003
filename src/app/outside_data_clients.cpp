/*
 * Builds the three clients on one HTTP client and clock; the two lookups also share the store, a
 * random source and, if given, the background worker.
 */
#include "app/outside_data_clients.h"

#include <random>

namespace crestova::app {

OutsideDataClients makeOutsideDataClients(HttpClient& http, KeyValueStore& store, const ServiceHosts& hosts,
                                          WallClock clock, BackgroundWork* work) {
  auto epochMs = [clock] { return static_cast<double>(clock()); };
  // Shared by pointer because the parts are copied into both lookups: a copied engine would give
  // each the same sequence.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  OutsideDataParts parts{&http, &store, hosts.overpass, epochMs, [engine] { return (*engine)(); }};
  if (work) {
    parts.offThread = [work](std::function<void()> read, std::function<void()> done) {
      work->run(std::move(read), std::move(done));
    };
  }
  OutsideDataClients clients;
  clients.pois = std::make_unique<PoiLookup>(parts);
  clients.surfaces = std::make_unique<SurfaceLookup>(parts);
  clients.forecast = std::make_unique<ForecastClient>(http, hosts.openMeteo, epochMs);
  return clients;
}

}  // namespace crestova::app
