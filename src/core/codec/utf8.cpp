/*
 * Checks and repairs UTF-8 in a forward pass that alternates between two helpers: asciiRun skips
 * plain bytes quickly, and sequenceAt judges the multi-byte sequence where the run stopped. The
 * check gives up at the first ill-formed sequence, while the lossy decoder writes a replacement
 * and carries on behind it. Each round moves the index by at least one byte, so both loops end on
 * any input.
 */
#include "codec/utf8.h"

#include <cstdint>
#include <cstring>

namespace crestova::codec {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence starting at i, or 0 when the bytes there are ill-formed.
// On failure, *consumed tells how many bytes form the maximal ill-formed subpart (at least 1).
std::size_t sequenceAt(const unsigned char* p, std::size_t n, std::size_t i, std::size_t* consumed) {
  const unsigned char b = p[i];
  std::size_t need = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    // A narrower second byte keeps out overlong forms after E0 and F0, surrogates after ED (ED A0
    // 80 would be U+D800) and values above U+10FFFF after F4.
    if (b == 0xE0) lower = 0xA0;
    if (b == 0xED) upper = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    if (b == 0xF0) lower = 0x90;
    if (b == 0xF4) upper = 0x8F;
  } else {
    *consumed = 1;
    return 0;
  }
  std::size_t k = 1;
  for (; k <= need; ++k) {
    if (i + k >= n) break;
    const unsigned char c = p[i + k];
    if (c < lower || c > upper) break;
    // The special range holds for the second byte alone; later ones may be anything from 80 to BF.
    lower = 0x80;
    upper = 0xBF;
  }
  // E2 82 41 stops at k = 2, so two bytes are reported as consumed and the 41 is read afresh as a
  // letter.
  if (k > need) return need + 1;
  *consumed = k;
  return 0;
}

std::size_t asciiRun(const unsigned char* p, std::size_t n, std::size_t i) {
  while (i + 8 <= n) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    // A set top bit means a non-ASCII byte somewhere in the eight, whatever the machine's byte
    // order; the byte loop below then finds it.
    if (word & 0x8080808080808080ULL) break;
    i += 8;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    i = asciiRun(p, n, i);
    if (i >= n) break;
    std::size_t consumed = 0;
    const std::size_t len = sequenceAt(p, n, i, &consumed);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

void appendUtf8Lossy(std::string& out, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::size_t runEnd = asciiRun(p, n, i);
    out.append(bytes.data() + i, runEnd - i);
    i = runEnd;
    if (i >= n) break;
    std::size_t consumed = 0;
    const std::size_t len = sequenceAt(p, n, i, &consumed);
    if (len == 0) {
      out.append(kReplacement);
      i += consumed;
    } else {
      out.append(bytes.data() + i, len);
      i += len;
    }
  }
}

std::string utf8Lossy(std::string&& bytes) {
  if (isValidUtf8(bytes)) return std::move(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  appendUtf8Lossy(out, bytes);
  return out;
}

std::string utf8FromBytesLossy(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  return utf8Lossy(std::move(bytes));
}

// The size of the code point picks one to four bytes: U+20AC takes the three-byte branch and gives
// E2 82 AC.
void appendUtf8CodePoint(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace crestova::codec
