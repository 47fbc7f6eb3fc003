#pragma once
// UTF-8 checks and the one lossy decoding used for every text that enters the application.

#include <cstddef>
#include <string>
#include <string_view>

namespace crestova::codec {

bool isValidUtf8(std::string_view bytes);

// Appends bytes to out, each maximal ill-formed subsequence replaced by U+FFFD (the WHATWG decoder's
// rule). A byte order mark is kept.
void appendUtf8Lossy(std::string& out, std::string_view bytes);

// bytes itself when it is valid UTF-8 (no copy), else its lossy decoding. A byte order mark is kept.
std::string utf8Lossy(std::string&& bytes);

// A whole file's or message's bytes as text: a leading byte order mark is dropped, as a UTF-8 decoder
// does, then the rest decoded as by utf8Lossy (in place when it is valid).
std::string utf8FromBytesLossy(std::string bytes);

// Appends the code point, which the caller guarantees is a Unicode scalar value.
void appendUtf8CodePoint(std::string& out, char32_t codePoint);

}  // namespace crestova::codec
