// The Photon answer reader on any body: places have finite coordinates, a name, and labels whose
// primary line is that name and whose secondary line follows the label's rule.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "services/photon_geocoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crestova;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto places = readPhotonAnswer(body);
  if (!places) return 0;
  FUZZ_CHECK(!codec::nestsTooDeep(body), "an answer nested too deeply is refused");
  for (const auto& place : *places) {
    FUZZ_CHECK(std::isfinite(place.lng) && std::isfinite(place.lat), "finite coordinates");
    FUZZ_CHECK(!place.name.empty(), "every place has a name");
    if (place.countryCode) {
      for (char c : *place.countryCode)
        FUZZ_CHECK(!std::isupper(static_cast<unsigned char>(c)), "lower case");
    }
    const auto label = formatGeocodeLabel(place);
    FUZZ_CHECK(label.primary == place.name, "primary line is the name");
    // The label's rule: no separator or white space at either end, blank parts left out, and every
    // other part shown.
    FUZZ_CHECK(labelPart(label.secondary) == label.secondary, "no separator at either end");
    bool anyPart = false;
    for (const auto* part : {&place.state, &place.country}) {
      if (!*part || labelPart(**part).empty()) continue;
      anyPart = true;
      FUZZ_CHECK(label.secondary.find(labelPart(**part)) != std::string::npos, "every non-blank part shown");
    }
    if (anyPart) FUZZ_CHECK(!label.secondary.empty(), "a non-blank part gives a secondary line");
  }
  return 0;
}
