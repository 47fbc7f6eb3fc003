#pragma once
// Character classes and references of XML text, shared by the streaming reader and the decoder.
// They follow pugixml's own rules so that both readers see the same names and the same text.

#include <cstddef>
#include <string_view>

namespace crestova::xml {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline bool isNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

inline bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Length of the character or entity reference starting with '&' at text[pos] when it is one of the
// predefined entities or a numeric reference to a Unicode scalar value other than U+0000; 0 otherwise.
// *codePoint receives the character it stands for.
std::size_t referenceAt(std::string_view text, std::size_t pos, char32_t* codePoint);

}  // namespace crestova::xml
