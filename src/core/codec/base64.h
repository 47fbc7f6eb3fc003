#pragma once
// Base64 of RFC 4648: the standard alphabet and the URL-safe one.

#include <optional>
#include <string>
#include <string_view>

namespace crestova::codec {

// Bytes in, text out; `pad` appends "=" up to a multiple of 4.
std::string encodeBase64(std::string_view bytes, bool pad = true);
std::string encodeBase64Url(std::string_view bytes, bool pad = false);

// Forgiving decoding: ASCII white space is skipped, the "=" padding may be left out, unused trailing
// bits are ignored. Anything outside the alphabet, misplaced padding or a length that leaves one
// character over answers nothing.
std::optional<std::string> decodeBase64(std::string_view text);
std::optional<std::string> decodeBase64Url(std::string_view text);

}  // namespace crestova::codec
