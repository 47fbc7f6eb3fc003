/*
 * Converts between bytes and Base64 text with one encoder and one decoder, which thin public
 * functions call with the alphabet to use. The encoder takes three bytes at a time as a 24-bit
 * number and cuts it into four 6-bit indexes. The decoder drops white space and padding first,
 * then gathers 6 bits per character and emits a byte whenever 8 are ready.
 */
#include "codec/base64.h"

#include <array>
#include <cstdint>

namespace crestova::codec {
namespace {

constexpr std::string_view kStandard = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kUrlSafe = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string encode(std::string_view bytes, std::string_view alphabet, bool pad) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16 |
                            static_cast<std::uint8_t>(bytes[i + 1]) << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    out += alphabet[v >> 18 & 63];
    out += alphabet[v >> 12 & 63];
    out += alphabet[v >> 6 & 63];
    out += alphabet[v & 63];
  }
  // One or two bytes may be left: one gives two characters and two give three, so "f" becomes "Zg"
  // or, padded, "Zg==".
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    std::uint32_t v = static_cast<std::uint8_t>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<std::uint8_t>(bytes[i + 1]) << 8;
    out += alphabet[v >> 18 & 63];
    out += alphabet[v >> 12 & 63];
    if (rest == 2) out += alphabet[v >> 6 & 63];
    if (pad) out.append(3 - rest, '=');
  }
  return out;
}

bool isAsciiWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

std::optional<std::string> decode(std::string_view text, std::string_view alphabet) {
  std::array<int, 256> value{};
  value.fill(-1);
  for (std::size_t k = 0; k < alphabet.size(); ++k)
    value[static_cast<unsigned char>(alphabet[k])] = static_cast<int>(k);

  std::string data;
  data.reserve(text.size());
  for (char c : text) {
    if (!isAsciiWhiteSpace(c)) data += c;
  }
  // Padding counts only when it fills the last group of four: "Zg==" loses both signs, while in
  // "Zg=" the sign stays and fails the alphabet lookup below.
  if (data.size() % 4 == 0) {
    // At most two "=" and only at the very end.
    if (!data.empty() && data.back() == '=') data.pop_back();
    if (!data.empty() && data.back() == '=') data.pop_back();
  }
  if (data.size() % 4 == 1) return std::nullopt;

  std::string out;
  out.reserve(data.size() / 4 * 3 + 2);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : data) {
    const int v = value[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    // For "Zg" the values 25 and 32 make 25 * 64 + 32 = 1632 in 12 bits; 1632 >> 4 is 102, "f",
    // and the last 4 bits are dropped. No more than 12 bits are ever pending, so the mask loses
    // nothing.
    buffer = (buffer << 6 | static_cast<std::uint32_t>(v)) & 0xFFFFFF;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(buffer >> bits & 0xFF);
    }
  }
  return out;
}

}  // namespace

std::string encodeBase64(std::string_view bytes, bool pad) { return encode(bytes, kStandard, pad); }
std::string encodeBase64Url(std::string_view bytes, bool pad) { return encode(bytes, kUrlSafe, pad); }
std::optional<std::string> decodeBase64(std::string_view text) { return decode(text, kStandard); }
std::optional<std::string> decodeBase64Url(std::string_view text) { return decode(text, kUrlSafe); }

}  // namespace crestova::codec
