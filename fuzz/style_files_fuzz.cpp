// The reading of a style document for the files to keep offline, on any bytes: every address is one
// the style named, filled as the renderer fills it, with no space left in it.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "services/offline_map_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto addresses = crestova::styleFileAddresses(text, crestova::applicationLabelLayers());
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    FUZZ_CHECK(addresses[i].find(' ') == std::string::npos, "a space left in an address");
    for (std::size_t j = i + 1; j < addresses.size(); ++j) FUZZ_CHECK(addresses[i] != addresses[j], "twice");
  }
  if (addresses.empty()) return 0;
  FUZZ_CHECK(!crestova::codec::nestsTooDeep(text), "a document nested too deeply names nothing");
  // Nothing is invented: a document the JSON reader refuses names nothing.
  FUZZ_CHECK(nlohmann::json::accept(text), "addresses from a document that is not JSON");
  return 0;
}
