/*
 * Builds form-encoded text byte by byte; formQuery encodes keys and values separately, so a '&' or
 * '=' inside a value cannot be taken for a separator.
 */
#include "services/query_string.h"

namespace crestova {

std::string formEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    // Made unsigned so both hex digits index kHex from 0 to 15: byte 0xC3 gives "%C3", while a
    // negative char would give a negative index.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
                       c == '-' || c == '.' || c == '_';
    if (plain) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string formQuery(const std::vector<std::pair<std::string, std::string>>& parameters) {
  std::string out;
  for (const auto& [key, value] : parameters) {
    if (!out.empty()) out += '&';
    out += formEncode(key) + '=' + formEncode(value);
  }
  return out;
}

}  // namespace crestova
