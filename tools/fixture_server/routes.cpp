/*
 * Puts every group of endpoints on one server, each under the path that the application's own host
 * table gives for an empty base address. Services needing an object of their own are members of
 * Routes; the others are installed by free functions.
 */
#include "fixture_server/routes.h"

#include "fixture_server/place_search.h"
#include "fixture_server/routing_service.h"
#include "fixture_server/open_meteo_service.h"
#include "fixture_server/product_site.h"
#include "fixture_server/test_endpoints.h"
#include "fixture_server/trail_api.h"
#include "services/service_hosts.h"

namespace crestova::fixture {

// The Overpass routes point into overpass_, so this object must stay alive while the server takes
// requests.
Routes::Routes(HttpServer& server) {
  // The same paths the application appends to the base address.
  const ServiceHosts paths = ServiceHosts::underBase("");
  terrain_.install(server, QByteArray::fromStdString(paths.terrain));
  world_.install(server, QByteArray::fromStdString(paths.openFreeMap));
  installTestEndpoints(server);
  installRoutingService(server, QByteArray::fromStdString(paths.brouter));
  installPlaceSearch(server, QByteArray::fromStdString(paths.photon));
  // All three paths lead to the same service object, so they share one build of the places and one
  // waiting list.
  overpass_.install(server, {QByteArray::fromStdString(paths.overpass[0]), QByteArray::fromStdString(paths.overpass[1]),
                             QByteArray::fromStdString(paths.overpass[2])});
  installOpenMeteo(server, QByteArray::fromStdString(paths.openMeteo));
  installTrailApi(server, QByteArray::fromStdString(paths.traileasy));
  installProductSite(server, QByteArray::fromStdString(paths.versionFile));
}

}  // namespace crestova::fixture
