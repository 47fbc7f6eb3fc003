#pragma once
// UTF-8 text from arbitrary bytes.

#include <string>
#include <string_view>

namespace crestova::codec {

// Valid sequences are kept; each maximal invalid subpart becomes U+FFFD (as a browser's decoder does).
// A leading byte order mark is dropped.
std::string utf8FromBytesLossy(std::string_view bytes);

}  // namespace crestova::codec
