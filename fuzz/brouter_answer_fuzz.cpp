// The BRouter answer reader on any status and body: every answer gives a leg or a routing error, a leg
// has at least two finite positions and climb figures that are finite and not negative.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "services/brouter_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crestova;
  if (size < 1) return 0;
  // The first byte picks the status: success, a client error or a server error.
  const int statuses[] = {200, 400, 500};
  const int status = statuses[data[0] % 3];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  const RouteOutcome outcome = readBrouterAnswer(status, body);
  if (status == 200 && codec::nestsTooDeep(body)) {
    const auto* error = std::get_if<RoutingError>(&outcome);
    FUZZ_CHECK(error && error->type == RoutingErrorType::Parse, "an answer nested too deeply is refused");
  }
  if (const auto* error = std::get_if<RoutingError>(&outcome)) {
    FUZZ_CHECK(error->type != RoutingErrorType::Aborted && error->type != RoutingErrorType::Network,
               "an answer is never a cancellation or a network failure");
    FUZZ_CHECK(
        status == 200 || error->type == RoutingErrorType::NoRoute || error->type == RoutingErrorType::Unknown,
        "an error status is no-route or unknown");
    return 0;
  }
  FUZZ_CHECK(status == 200, "only a success gives a leg");
  const auto& leg = std::get<RouteResult>(outcome);
  FUZZ_CHECK(leg.geometry.size() >= 2, "at least two positions");
  for (const auto& p : leg.geometry) {
    FUZZ_CHECK(std::isfinite(p.lon) && std::isfinite(p.lat) && (!p.ele || std::isfinite(*p.ele)), "finite");
  }
  FUZZ_CHECK(std::isfinite(leg.distanceM) && std::isfinite(leg.durationS), "finite figures");
  FUZZ_CHECK(leg.distanceM >= 0 && leg.distanceM <= 40'075'017 && leg.durationS >= 0,
             "a length a leg can have");
  for (const auto& p : leg.geometry)
    FUZZ_CHECK(plausibleElevation(p.ele) == p.ele, "a height a point can have");
  FUZZ_CHECK(!(leg.ascentM < 0) && !(leg.descentM < 0), "climb not negative");
  return 0;
}
