#pragma once
// A Traileasy trail answer turned into GPX text: the route's positions with elevations interpolated
// along the answer's elevation profile.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace crestova {

// Carries a translated message ready for the library sheet.
class TraileasyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads `route.coordinates`, `elevationProfile` and `trailName`; members of the wrong type count as
// missing, and pairs that are not two finite numbers are skipped. Throws TraileasyError without
// coordinates.
std::string traileasyToGpx(const nlohmann::json& answer, std::string_view fallbackName);

// The answer body parsed as JSON, then traileasyToGpx. Throws TraileasyError (the parser's message
// for text that is not JSON).
std::string traileasyTextToGpx(std::string_view body, std::string_view fallbackName);

}  // namespace crestova
