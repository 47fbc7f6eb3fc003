/*
 * Turns two points and a profile into a request to a BRouter server, and the server's answer into
 * either a route or a sorted error. Control runs from routeSegment, which builds the URL and wraps
 * the caller's callback, to readBrouterResponse, which deals with transport failures, and on to
 * readBrouterAnswer, which checks the status and then the GeoJSON. Both outcomes reach the
 * callback as one RouteOutcome. The client keeps a reference to the HttpClient, which has to
 * outlive it.
 */
#include "services/brouter_client.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "codec/json_nesting.h"
#include "services/query_string.h"
#include "track/decimal_number.h"

namespace crestova {

namespace {

using Json = nlohmann::json;

// Fixed notation keeps exponents out of the URL: 9.0881234 becomes "9.088123". snprintf cuts text
// that would pass the 64 bytes instead of writing beyond them.
std::string sixDecimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

RoutingError parseError(const char* message) { return {RoutingErrorType::Parse, message}; }

// No leg between two points on the globe is longer than once around it, nor takes ten years.
constexpr double kLongestLegMeters = 40'075'017.0;
// 315,576,000 seconds; the 365.25 days average in the leap years.
constexpr double kLongestLegSeconds = 10 * 365.25 * 86400;

// A property as a number: a JSON number, or a text holding one; 0 otherwise, and 0 for a number
// outside 0..largest, which no leg can measure (1e308 would fill the editor's figures with digits).
double numberProperty(const Json& properties, const char* key, double largest) {
  const auto it = properties.find(key);
  if (it == properties.end()) return 0.0;
  std::optional<double> value;
  if (it->is_number()) {
    value = it->get<double>();
  } else if (it->is_string()) {
    // The trimmed view points into this string, so the string has to live until the number is
    // parsed. A text of blanks leaves the value empty and gives 0.
    const std::string text = it->get<std::string>();
    const std::string_view trimmed = trimWhiteSpace(text);
    if (!trimmed.empty()) value = parseWholeDecimal(trimmed);
  }
  return value && *value >= 0.0 && *value <= largest ? *value : 0.0;
}

// GeoJSON puts longitude first. A third element that is not a number leaves the elevation empty
// and does not reject the position.
std::optional<Position> readPosition(const Json& value) {
  if (!value.is_array() || value.size() < 2) return std::nullopt;
  if (!value[0].is_number() || !value[1].is_number()) return std::nullopt;
  Position p{value[0].get<double>(), value[1].get<double>(), std::nullopt};
  if (!std::isfinite(p.lon) || !std::isfinite(p.lat)) return std::nullopt;
  if (value.size() >= 3 && value[2].is_number()) p.ele = plausibleElevation(value[2].get<double>());
  return p;
}

}  // namespace

std::string brouterRequestUrl(std::string_view host, LngLat start, LngLat end, std::string_view profile) {
  // Longitude comes before latitude and a bar parts the two points, as in
  // "9.088000,42.123000|9.100000,42.130000".
  const std::string lonlats = sixDecimals(start.lon) + "," + sixDecimals(start.lat) + "|" +
                              sixDecimals(end.lon) + "," + sixDecimals(end.lat);
  return std::string(host) + "/brouter?" +
         formQuery({{"lonlats", lonlats},
                    {"profile", std::string(profile)},
                    {"alternativeidx", "0"},
                    {"format", "geojson"}});
}

RouteOutcome readBrouterAnswer(int status, std::string_view body) {
  if (status < 200 || status > 299) {
    // Only this copy is lower-cased, for the search; the error carries the body as it came. The
    // cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes of UTF-8 text can be.
    std::string lower(body);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("island") != std::string::npos)
      return RoutingError{RoutingErrorType::NoRoute, std::string(body)};
    return RoutingError{RoutingErrorType::Unknown,
                        "HTTP " + std::to_string(status) + ": " + std::string(body)};
  }
  // A failed parse shows as a discarded value and not as an exception, so it has to be tested
  // before any look-up.
  const Json answer = codec::parseJsonWithinLimit<Json>(body);
  if (answer.is_discarded()) return parseError("BRouter returned non-JSON");
  const char* missing = "BRouter response missing geometry";
  if (!answer.is_object()) return parseError(missing);
  const auto features = answer.find("features");
  if (features == answer.end() || !features->is_array() || features->empty()) return parseError(missing);
  // Only the first feature is read. The emptiness test above has to come first, since front() of
  // an empty array is undefined.
  const Json& feature = features->front();
  if (!feature.is_object()) return parseError(missing);
  const auto geometry = feature.find("geometry");
  if (geometry == feature.end() || !geometry->is_object()) return parseError(missing);
  const auto coordinates = geometry->find("coordinates");
  if (coordinates == geometry->end() || !coordinates->is_array() || coordinates->size() < 2) {
    return parseError(missing);
  }
  RouteResult result;
  for (const auto& item : *coordinates) {
    const auto p = readPosition(item);
    // One unreadable point rejects the whole answer, as dropping it would silently join its
    // neighbours with a straight line.
    if (!p) return parseError(missing);
    result.geometry.push_back(*p);
  }
  // Climbs and drops are summed separately: elevations 100, 120, 110 give an ascent of 20 and a
  // descent of 10. Subtracting the negative delta keeps the descent positive.
  for (std::size_t i = 1; i < result.geometry.size(); ++i) {
    const double delta = result.geometry[i].ele.value_or(0.0) - result.geometry[i - 1].ele.value_or(0.0);
    if (delta > 0)
      result.ascentM += delta;
    else
      result.descentM -= delta;
  }
  // A static object, so that the reference below has something lasting to bind to. Without
  // properties the route still counts, with distance and duration 0.
  static const Json kNoProperties = Json::object();
  const auto properties = feature.find("properties");
  const Json& props = properties != feature.end() && properties->is_object() ? *properties : kNoProperties;
  result.distanceM = numberProperty(props, "track-length", kLongestLegMeters);
  result.durationS = numberProperty(props, "total-time", kLongestLegSeconds);
  return result;
}

RouteOutcome readBrouterResponse(const HttpResponse& response) {
  switch (response.outcome) {
    case HttpOutcome::Cancelled:
      return RoutingError{RoutingErrorType::Aborted, "cancelled"};
    case HttpOutcome::NetworkError:
      return RoutingError{RoutingErrorType::Network, response.error};
    case HttpOutcome::Completed:
      break;
  }
  return readBrouterAnswer(response.status, response.body);
}

BrouterClient::BrouterClient(HttpClient& http, std::string host) : http_(http), host_(std::move(host)) {}

RouteRequestId BrouterClient::routeSegment(LngLat start, LngLat end, const std::string& profile,
                                           std::function<void(const RouteOutcome&)> done) {
  HttpRequest request;
  request.url = brouterRequestUrl(host_, start, end, profile);
  // The lambda owns the callback and does not capture the client itself. The id returned here is
  // the one cancel() takes.
  return http_.send(request, [done = std::move(done)](const HttpResponse& response) {
    done(readBrouterResponse(response));
  });
}

void BrouterClient::cancel(RouteRequestId id) { http_.cancel(id); }

}  // namespace crestova
