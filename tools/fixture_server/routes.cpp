#include "fixture_server/routes.h"

#include "fixture_server/test_endpoints.h"

namespace crestova::fixture {

Routes::Routes(HttpServer& server) {
  terrain_.install(server);
  installTestEndpoints(server);
}

}  // namespace crestova::fixture
