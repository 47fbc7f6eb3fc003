/*
 * Looks up places by name with one request to a Photon server and turns each way it can end into
 * one outcome. The reply is checked for cancellation, network error and status before its body is
 * read as JSON. Features that cannot be used are dropped singly, so the rest of the list survives.
 * The label functions work on finished places and take no part in the request.
 */
#include "services/photon_geocoder.h"

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "codec/json_nesting.h"
#include "services/query_string.h"
#include "track/decimal_number.h"

namespace crestova {

namespace {

using Json = nlohmann::json;

// A missing member and one that is not a string both give none; an empty string is kept.
std::optional<std::string> text(const Json& properties, const char* key) {
  const auto it = properties.find(key);
  if (it == properties.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<Place> readPlace(const Json& feature) {
  if (!feature.is_object()) return std::nullopt;
  const auto properties = feature.find("properties");
  const auto geometry = feature.find("geometry");
  if (properties == feature.end() || !properties->is_object()) return std::nullopt;
  if (geometry == feature.end() || !geometry->is_object()) return std::nullopt;
  const auto coordinates = geometry->find("coordinates");
  // GeoJSON puts longitude first; values after the second, such as an altitude, are ignored.
  if (coordinates == geometry->end() || !coordinates->is_array() || coordinates->size() < 2)
    return std::nullopt;
  const Json& lng = (*coordinates)[0];
  const Json& lat = (*coordinates)[1];
  if (!lng.is_number() || !lat.is_number()) return std::nullopt;
  Place place;
  place.lng = lng.get<double>();
  place.lat = lat.get<double>();
  if (!std::isfinite(place.lng) || !std::isfinite(place.lat)) return std::nullopt;
  place.city = text(*properties, "city");
  place.state = text(*properties, "state");
  place.country = text(*properties, "country");
  place.countryCode = text(*properties, "countrycode");
  if (place.countryCode) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : *place.countryCode) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  place.kind = text(*properties, "type");
  const auto name = text(*properties, "name");
  // An empty name or city counts as missing.
  place.name = name && !name->empty() ? *name : (place.city && !place.city->empty() ? *place.city : "?");
  return place;
}

std::size_t characterCount(std::string_view utf8) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "Zü" is three bytes but
  // two characters.
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace

// Gives a view, not a copy, so the text behind `part` must outlive the result.
std::string_view labelPart(std::string_view part) {
  constexpr std::string_view middleDot = "\u00B7";
  // Each pass trims, then takes one dot off one end: "· Bern ·" becomes "Bern ·", then "Bern".
  // Every further pass is shorter, so the loop ends, and a part of dots alone comes out empty.
  for (;;) {
    const std::string_view trimmed = trimWhiteSpace(part);
    if (trimmed.starts_with(middleDot)) {
      part = trimmed.substr(middleDot.size());
    } else if (trimmed.ends_with(middleDot)) {
      part = trimmed.substr(0, trimmed.size() - middleDot.size());
    } else {
      return trimmed;
    }
  }
}

PlaceLabel formatGeocodeLabel(const Place& place) {
  PlaceLabel label{place.name, ""};
  auto add = [&label](const std::optional<std::string>& part) {
    const std::string_view text = part ? labelPart(*part) : std::string_view();
    if (text.empty()) return;
    if (!label.secondary.empty()) label.secondary += " · ";
    label.secondary += text;
  };
  // Compared as shown, so the name "Bern" and the city "Bern ·" count as equal and the city is
  // left out.
  if (!place.city || labelPart(*place.city) != labelPart(place.name)) add(place.city);
  add(place.state);
  add(place.country);
  return label;
}

std::string photonRequestUrl(std::string_view host, std::string_view query, const GeocodeOptions& options) {
  std::vector<std::pair<std::string, std::string>> parameters = {{"q", std::string(query)},
                                                                 {"limit", std::to_string(options.limit)}};
  if (options.lang) parameters.emplace_back("lang", *options.lang);
  return std::string(host) + "/api/?" + formQuery(parameters);
}

std::optional<std::vector<Place>> readPhotonAnswer(std::string_view body) {
  const Json answer = codec::parseJsonWithinLimit<Json>(body);
  if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
  std::vector<Place> places;
  const auto features = answer.find("features");
  // An object without a "features" array is an empty result, not a failure; only a body that is no
  // JSON object gives none.
  if (features == answer.end() || !features->is_array()) return places;
  for (const auto& feature : *features) {
    if (auto place = readPlace(feature)) places.push_back(std::move(*place));
  }
  return places;
}

PhotonGeocoder::PhotonGeocoder(HttpClient& http, std::string host) : http_(http), host_(std::move(host)) {}

HttpRequestId PhotonGeocoder::geocode(std::string_view query, const GeocodeOptions& options,
                                      std::function<void(const GeocodeOutcome&)> done) {
  const std::string trimmed(trimWhiteSpace(query));
  // Here `done` runs before geocode returns, so the caller must be ready for it before it has the
  // id.
  if (characterCount(trimmed) < 2) {
    done(std::vector<Place>{});
    return 0;
  }
  HttpRequest request;
  request.url = photonRequestUrl(host_, trimmed, options);
  // Captures only `done`, so the reply does not touch the geocoder.
  return http_.send(request, [done = std::move(done)](const HttpResponse& response) {
    // The one failure with the cancelled flag set, which lets a caller tell it from a real error.
    if (response.outcome == HttpOutcome::Cancelled) return done(GeocodeFailure{true, "cancelled"});
    if (response.outcome == HttpOutcome::NetworkError) return done(GeocodeFailure{false, response.error});
    if (!response.ok()) return done(GeocodeFailure{false, "Photon " + std::to_string(response.status)});
    auto places = readPhotonAnswer(response.body);
    if (!places) return done(GeocodeFailure{false, "Photon returned non-JSON"});
    done(std::move(*places));
  });
}

void PhotonGeocoder::cancel(HttpRequestId id) {
  // 0 is what geocode returns when it sent no request, so there is nothing to cancel.
  if (id != 0) http_.cancel(id);
}

}  // namespace crestova
