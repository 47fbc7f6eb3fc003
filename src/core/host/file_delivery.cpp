#include "host/file_delivery.h"

namespace crestova::host {
namespace {

constexpr std::size_t kMaxNameBytes = 255;  // the usual limit of one path component

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cut to at most `bytes`, never inside a UTF-8 sequence.
std::string cutUtf8(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  while (bytes > 0 && isUtf8Continuation(text[bytes])) --bytes;
  return std::string(text.substr(0, bytes));
}

// Length of the bidirectional control character starting at text[at] (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069), 0 when there is none. They make "\u202Egpj.exe" show as
// "exe.jpg".
std::size_t bidiControlLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0;
  };
  if (byte(0) == 0xD8 && byte(1) == 0x9C) return 2;
  if (byte(0) != 0xE2) return 0;
  if (byte(1) == 0x80 && (byte(2) == 0x8E || byte(2) == 0x8F || (byte(2) >= 0xAA && byte(2) <= 0xAE)))
    return 3;
  if (byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9) return 3;
  return 0;
}

// The extension kept when a name is cut: from its last dot, when that is not the first character
// and leaves at most 16 bytes.
std::size_t extensionStart(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot > 0 && name.size() - dot <= 16 ? dot : name.size();
}

// name cut to fit `bytes` with `suffix` added before its extension.
std::string fitted(std::string_view name, std::string_view suffix, std::size_t bytes) {
  const std::size_t dot = extensionStart(name);
  const std::string_view extension = name.substr(dot);
  return cutUtf8(name.substr(0, dot), bytes - extension.size() - suffix.size()) + std::string(suffix) +
         std::string(extension);
}

}  // namespace

std::string safeFileName(std::string_view suggested) {
  std::string name;
  for (std::size_t i = 0; i < suggested.size();) {
    if (const std::size_t bidi = bidiControlLength(suggested, i)) {
      i += bidi;
      continue;
    }
    const char c = suggested[i++];
    const auto byte = static_cast<unsigned char>(c);
    const bool unsafe = c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    name += unsafe ? '-' : c;
  }
  // A leading dot hides the file, and "." or ".." would name a folder.
  const std::size_t firstKept = name.find_first_not_of(". ");
  name = firstKept == std::string::npos ? std::string{} : name.substr(firstKept);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  if (name.empty()) return "download";
  if (name.size() > kMaxNameBytes) name = fitted(name, "", kMaxNameBytes);
  return name;
}

std::string numberedFileName(std::string_view safeName, int number) {
  return fitted(safeName, "-" + std::to_string(number), kMaxNameBytes);
}

}  // namespace crestova::host
