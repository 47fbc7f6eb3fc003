// The stored flags reader on any text: every flag it keeps passes the record checks, the list
// written back reads as the same list, and the descriptions made plain stay valid text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/json_nesting.h"
#include "codec/markup_text.h"
#include "codec/utf8.h"
#include "fuzz_check.h"
#include "media/flag_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crestova;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto flags = readFlagRecords(text);
  FUZZ_CHECK(flags.empty() || !codec::nestsTooDeep(text), "a list nested too deeply gives no flags");
  for (const auto& flag : flags) {
    FUZZ_CHECK(std::isfinite(flag.lng) && std::isfinite(flag.lat), "finite position");
    const std::string plain = codec::markupToText(flag.description);
    FUZZ_CHECK(codec::isValidUtf8(plain) || !codec::isValidUtf8(flag.description), "plain text stays UTF-8");
    FUZZ_CHECK(codec::escapeMarkup(flag.title).find('<') == std::string::npos, "escaped title has no tag");
  }
  FUZZ_CHECK(readFlagRecords(writeFlagRecords(flags)) == flags, "round trip");
  return 0;
}
