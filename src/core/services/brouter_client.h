#pragma once
// Routed legs from a BRouter server: the request, the reading of its GeoJSON answer and the sorting of
// its failures into the kinds the route editor reacts to.

#include <string>
#include <string_view>

#include "services/http_client.h"
#include "services/route_result.h"

namespace crestova {

// host + "/brouter?lonlats=...&profile=...&alternativeidx=0&format=geojson"; six decimals per number.
std::string brouterRequestUrl(std::string_view host, LngLat start, LngLat end, std::string_view profile);
// The outcome of an answer that arrived (any status).
RouteOutcome readBrouterAnswer(int status, std::string_view body);
// The outcome of a whole exchange, also when nothing arrived.
RouteOutcome readBrouterResponse(const HttpResponse& response);

class BrouterClient : public SegmentRouter {
 public:
  // host: the BRouter service, e.g. ServiceHosts::brouter.
  BrouterClient(HttpClient& http, std::string host);

  RouteRequestId routeSegment(LngLat start, LngLat end, const std::string& profile,
                              std::function<void(const RouteOutcome&)> done) override;
  void cancel(RouteRequestId id) override;

 private:
  HttpClient& http_;
  std::string host_;
};

}  // namespace crestova
