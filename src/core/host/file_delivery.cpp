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

}  // namespace

std::string safeFileName(std::string_view suggested) {
  std::string name;
  for (char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unsafe = c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F;
    name += unsafe ? '-' : c;
  }
  // A leading dot hides the file, and "." or ".." would name a folder.
  const std::size_t firstKept = name.find_first_not_of(". ");
  name = firstKept == std::string::npos ? std::string{} : name.substr(firstKept);
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  if (name.empty()) return "download";
  if (name.size() > kMaxNameBytes) {
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
    name = cutUtf8(name, kMaxNameBytes - extension.size()) + extension;
  }
  return name;
}

}  // namespace crestova::host
