#pragma once
// Places by name from a Photon server: the request, the reading of its GeoJSON answer and the two
// label lines a result is listed with.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "services/http_client.h"

namespace crestova {

struct Place {
  std::string name;  // the feature's name, else its city, else "?"
  std::optional<std::string> city, state, country;
  std::optional<std::string> countryCode;  // lower case
  std::optional<std::string> kind;         // Photon's "type"
  double lng = 0.0;
  double lat = 0.0;

  friend bool operator==(const Place&, const Place&) = default;
};

struct PlaceLabel {
  std::string primary;
  std::string secondary;

  friend bool operator==(const PlaceLabel&, const PlaceLabel&) = default;
};

// The secondary line joins city (unless it is the name), state and country with " · ". Each part is
// trimmed of white space and of the separator's dot at both ends, and a part left blank is left out, so
// the line never starts or ends with the separator nor holds an empty part between two.
PlaceLabel formatGeocodeLabel(const Place& place);
// A part as the label shows it: trimmed of white space and of "·" at both ends; inner text as given.
std::string_view labelPart(std::string_view part);

struct GeocodeOptions {
  int limit = 5;
  std::optional<std::string> lang;
};

// host + "/api/?q=...&limit=...[&lang=...]"; the query as given (trimmed by the caller).
std::string photonRequestUrl(std::string_view host, std::string_view query, const GeocodeOptions& options);
// The places of an answer, in its order; none when the body is not a JSON object.
std::optional<std::vector<Place>> readPhotonAnswer(std::string_view body);

struct GeocodeFailure {
  bool cancelled = false;
  std::string message;
};
using GeocodeOutcome = std::variant<std::vector<Place>, GeocodeFailure>;

class PhotonGeocoder {
 public:
  PhotonGeocoder(HttpClient& http, std::string host);
  // A query shorter than 2 characters once trimmed gives an empty list at once and 0, without a
  // request; otherwise done runs later, exactly once.
  HttpRequestId geocode(std::string_view query, const GeocodeOptions& options,
                        std::function<void(const GeocodeOutcome&)> done);
  void cancel(HttpRequestId id);

 private:
  HttpClient& http_;
  std::string host_;
};

}  // namespace crestova
