// The update check's version file reader on any bytes: an offer is only ever a newer version than
// both the running and the dismissed one.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "services/update_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto offer = crestova::readVersionFile(text, "0.1.0", std::string("0.2.0"), "https://site/app/");
  if (offer) {
    FUZZ_CHECK(!crestova::codec::nestsTooDeep(text), "a file nested too deeply offers nothing");
    FUZZ_CHECK(crestova::compareVersions(offer->latestVersion, "0.2.0") > 0, "offered a dismissed version");
    FUZZ_CHECK(!offer->appPage.empty(), "offer without a page");
  }
  // The comparison is antisymmetric on any two texts.
  const std::string_view a = text.substr(0, size / 2), b = text.substr(size / 2);
  FUZZ_CHECK(crestova::compareVersions(a, b) == -crestova::compareVersions(b, a), "not antisymmetric");
  return 0;
}
