// The hike library's manifest reader on any bytes: it reads or says why, and what it reads holds
// only complete hikes whose search text is in lower case and filters to a subset in manifest order.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "services/hike_catalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Declared before the try block because the checks after it use the manifest; a refused text
  // returns from the handler.
  crestova::LibraryManifest manifest;
  try {
    manifest = crestova::parseLibraryManifest(text);
  } catch (const crestova::ManifestError& e) {
    FUZZ_CHECK(e.what()[0] != '\0', "a failure says why");
    // Reads as "if too deep, then this message": a text within the limit may be refused with any
    // message that is not empty.
    FUZZ_CHECK(!crestova::codec::nestsTooDeep(text) ||
                   std::string_view(e.what()) == crestova::codec::kJsonTooDeepMessage,
               "a manifest nested too deeply is refused as such");
    return 0;
  }
  FUZZ_CHECK(!crestova::codec::nestsTooDeep(text), "a manifest nested too deeply is refused");
  for (const crestova::HikeEntry& hike : manifest.hikes) {
    FUZZ_CHECK(!hike.id.empty() && !hike.name.empty() && !hike.source.empty(), "incomplete hike kept");
    FUZZ_CHECK(hike.daysTypical >= 1, "days below one");
    FUZZ_CHECK(hike.distanceMeters >= 0 && hike.distanceMeters <= 1e8, "a length a hike can have");
    FUZZ_CHECK(
        !hike.elevationGainMeters || (*hike.elevationGainMeters >= 0 && *hike.elevationGainMeters <= 1e7),
        "a climb a hike can have");
    // Lowering the text a second time must change nothing, which finds any letter the reader left
    // in upper case.
    FUZZ_CHECK(crestova::lowerCase(hike.searchText) == hike.searchText, "search text not in lower case");
  }
  const auto options = crestova::countryOptions(manifest);
  FUZZ_CHECK(!options.empty() && options.front().code.empty(), "the all-countries option comes first");
  // The search is the first three bytes of the input itself, or fewer if it is shorter. The cut
  // can fall inside a multi-byte character, so normalizeSearch also meets broken UTF-8.
  const std::string search = crestova::normalizeSearch(text.substr(0, 3));
  // Taking the first hike's country makes a match on country possible; an empty one skips the
  // country check below.
  const std::string country = manifest.hikes.empty() ? "" : manifest.hikes.front().country;
  const auto kept = crestova::filterHikes(manifest, country, search);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    FUZZ_CHECK(kept[i] < manifest.hikes.size(), "index out of range");
    // Strictly rising indices also rule out repeats: 0, 2, 5 passes and 0, 2, 2 fails.
    FUZZ_CHECK(i == 0 || kept[i - 1] < kept[i], "not in manifest order");
    FUZZ_CHECK(country.empty() || manifest.hikes[kept[i]].country == country, "other country kept");
  }
  return 0;
}
