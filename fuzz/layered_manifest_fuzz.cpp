// Two manifests laid one over the other, on any bytes: a text that is no manifest comes back as it is;
// otherwise the result holds every hike of both, grouped by country, and reads.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "services/hike_catalogue.h"
#include "services/layered_library_files.h"

namespace {

using nlohmann::ordered_json;

bool isManifest(const ordered_json& j) {
  return j.is_object() && j.contains("hikes") && j["hikes"].is_array();
}

std::string countryOf(const ordered_json& j) {
  return j.is_object() && j.contains("country") && j["country"].is_string() ? j["country"].get<std::string>()
                                                                            : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says where the base ends and the added manifest begins.
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = rest.size() * data[0] / 256;
  const std::string_view base = rest.substr(0, cut), added = rest.substr(cut);
  const std::string merged = crestova::layeredManifest(base, added);

  const ordered_json b = crestova::codec::parseJsonWithinLimit<ordered_json>(base);
  const ordered_json a = crestova::codec::parseJsonWithinLimit<ordered_json>(added);
  if (b.is_discarded() || !isManifest(b)) {
    FUZZ_CHECK(merged == base, "a base that is no manifest was changed");
    return 0;
  }
  if (a.is_discarded() || !isManifest(a)) {
    FUZZ_CHECK(merged == added, "an added text that is no manifest was changed");
    return 0;
  }
  const ordered_json m = ordered_json::parse(merged, nullptr, false);
  FUZZ_CHECK(!m.is_discarded() && isManifest(m), "the result is no manifest");
  FUZZ_CHECK(m["hikes"].size() == b["hikes"].size() + a["hikes"].size(), "hikes lost or added");
  for (std::size_t i = 1; i < m["hikes"].size(); ++i) {
    FUZZ_CHECK(countryOf(m["hikes"][i - 1]) <= countryOf(m["hikes"][i]), "hikes not grouped by country");
  }
  try {
    (void)crestova::parseLibraryManifest(merged);
  } catch (const crestova::ManifestError& e) {
    FUZZ_CHECK(e.what()[0] != '\0', "a failure says why");
  }
  return 0;
}
