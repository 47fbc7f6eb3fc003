/*
 * Recognises an image format by its first bytes and reads width and height from the fixed place,
 * or for JPEG the segment, where that format keeps them. The byte helpers do no bounds checks, so
 * each branch tests the length before it reads. Every result passes through sized, which refuses
 * zero and oversized values.
 */
#include "media/image_size.h"

#include <cstdint>
#include <cstdlib>

namespace crestova {
namespace {

// Without the cast, bytes from 0x80 up would be sign-extended where char is signed and spoil the
// combined values.
std::uint32_t byteAt(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
std::uint32_t be16(std::string_view b, std::size_t i) { return byteAt(b, i) << 8 | byteAt(b, i + 1); }
std::uint32_t le16(std::string_view b, std::size_t i) { return byteAt(b, i) | byteAt(b, i + 1) << 8; }
std::uint32_t be32(std::string_view b, std::size_t i) { return be16(b, i) << 16 | be16(b, i + 2); }
std::uint32_t le24(std::string_view b, std::size_t i) { return le16(b, i) | byteAt(b, i + 2) << 16; }
std::uint32_t le32(std::string_view b, std::size_t i) { return le16(b, i) | le16(b, i + 2) << 16; }

std::optional<ImageSize> sized(std::uint64_t width, std::uint64_t height) {
  // Keeps both values well within int before they are narrowed.
  constexpr std::uint64_t kLargest = 1u << 30;
  if (width == 0 || height == 0 || width > kLargest || height > kLargest) return std::nullopt;
  return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

// The first start-of-frame marker carries the size; the segments before it are skipped by length.
std::optional<ImageSize> jpegSize(std::string_view b) {
  // Starts after the two bytes of the start marker that readImageSize has checked.
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (byteAt(b, i) != 0xFF) return std::nullopt;
    const std::uint32_t marker = byteAt(b, i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      i += 2;
      continue;
    }
    // The length counts its own two bytes but not the marker, hence the step of 2 + length: a
    // segment at 2 with length 16 leads to 20. Less than 2 is invalid.
    const std::uint32_t length = be16(b, i + 2);
    if (length < 2) return std::nullopt;
    // C4, C8 and CC lie in the same range but are not frame headers.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // After the marker, the length and one precision byte come the height at 5 and the width at
      // 7, so 9 bytes are needed.
      if (i + 9 > b.size()) return std::nullopt;
      return sized(be16(b, i + 7), be16(b, i + 5));
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data before any frame
    i += 2 + length;
  }
  return std::nullopt;
}

std::optional<ImageSize> webpSize(std::string_view b) {
  if (b.size() < 30) return std::nullopt;
  const std::string_view chunk = b.substr(12, 4);
  // Stored as 24-bit values less one: 3999 means 4000.
  if (chunk == "VP8X") return sized(1 + le24(b, 24), 1 + le24(b, 27));
  // The low 14 bits are the size; the upper two hold a scaling hint.
  if (chunk == "VP8 ") return sized(le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF);
  if (chunk == "VP8L") {
    if (byteAt(b, 20) != 0x2F) return std::nullopt;
    // Two 14-bit fields, each less one, packed from the lowest bit with the width first.
    const std::uint32_t bits = le32(b, 21);
    return sized((bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageSize> readImageSize(std::string_view b) {
  if (b.size() >= 4 && byteAt(b, 0) == 0xFF && byteAt(b, 1) == 0xD8) return jpegSize(b);
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR") {
    return sized(be32(b, 16), be32(b, 20));
  }
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    return sized(le16(b, 6), le16(b, 8));
  }
  if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") return webpSize(b);
  if (b.size() >= 26 && b.substr(0, 2) == "BM") {
    // Rows stored top-down give a negative height.
    const auto height = static_cast<std::int32_t>(le32(b, 22));
    // llabs works in 64 bits, so even the lowest 32-bit height has a positive counterpart, which
    // sized then refuses as too large. A stored -480 gives 480.
    return sized(le32(b, 18), static_cast<std::uint64_t>(std::llabs(height)));
  }
  return std::nullopt;
}

}  // namespace crestova
