// The share-link decoder. The first byte picks what the rest is: 0, the link text as given; 1, the
// compressed bytes, carried in a link as URL-safe Base64; 2, the track text itself, gzipped and
// encoded as the application makes a link, which must decode to that text. Any text a link gives is
// then read as the application reads a shared track.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/base64.h"
#include "codec/gzip.h"
#include "codec/utf8.h"
#include "track/share_link.h"
#include "track_properties.h"

namespace {

// Small enough that a decompression bomb stops quickly, large enough for any seed.
constexpr std::size_t kMaxText = std::size_t{4} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crestova;
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string link;
  switch (data[0] % 3) {
    case 0:
      link = rest;
      break;
    case 1:
      link = "#g=" + codec::encodeBase64Url(rest);
      break;
    default:
      link = "https://example.org/app/?lang=fr#g=" + codec::encodeBase64Url(codec::gzip(rest));
      break;
  }
  const ShareLinkResult result = decodeShareLink(link, kMaxText);
  if (data[0] % 3 == 2) {
    FUZZ_CHECK(result.text.has_value(), "a link made from a text decodes");
    FUZZ_CHECK(*result.text == codec::utf8FromBytesLossy(std::string(rest)), "the link's text is the text");
  }
  if (!result.text) return 0;
  FUZZ_CHECK(codec::isValidUtf8(*result.text), "a link's text is UTF-8");
  FUZZ_CHECK(addressWithoutFragment(link).find('#') == std::string::npos, "the fragment is cleared");
  fuzzing::checkTrackText(*result.text, kSharedTrackNameKey);
  return 0;
}
