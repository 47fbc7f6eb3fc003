#pragma once
// UTF-8 checks and the lossy decoding used for every text that enters a track.

#include <cstddef>
#include <string>
#include <string_view>

namespace crestova::utf8 {

bool isValid(std::string_view bytes);

// Appends bytes to out, each maximal ill-formed subsequence replaced by U+FFFD (the WHATWG decoder's
// rule). A leading byte order mark is kept; callers that decode whole files drop it themselves.
void appendLossy(std::string& out, std::string_view bytes);

// bytes itself when it is valid UTF-8 (no copy), else its lossy decoding.
std::string lossy(std::string&& bytes);

// Appends the code point, which the caller guarantees is a Unicode scalar value.
void appendCodePoint(std::string& out, char32_t codePoint);

}  // namespace crestova::utf8
