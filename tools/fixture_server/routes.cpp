#include "fixture_server/routes.h"

#include "fixture_server/product_site.h"
#include "fixture_server/test_endpoints.h"
#include "fixture_server/trail_api.h"
#include "services/service_hosts.h"

namespace crestova::fixture {

Routes::Routes(HttpServer& server) {
  // The same paths the application appends to the base address.
  const ServiceHosts paths = ServiceHosts::underBase("");
  terrain_.install(server, QByteArray::fromStdString(paths.terrain));
  world_.install(server, QByteArray::fromStdString(paths.openFreeMap));
  installTestEndpoints(server);
  installTrailApi(server, QByteArray::fromStdString(paths.traileasy));
  installProductSite(server, QByteArray::fromStdString(paths.versionFile));
}

}  // namespace crestova::fixture
