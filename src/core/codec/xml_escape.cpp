/*
 * Copies the text byte by byte, swapping five ASCII characters for entities; multi-byte UTF-8
 * passes through intact, and an ampersand that already begins an entity is escaped again.
 */
#include "codec/xml_escape.h"

namespace crestova::codec {

std::string escapeXml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace crestova::codec
