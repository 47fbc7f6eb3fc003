/*
 * Turns text into doubles in two stages: a scanner measures how much of the text is a decimal
 * literal, then std::from_chars converts exactly that stretch. Both parsers go through the same
 * scanner and converter after skipping white space; one tolerates whatever follows the literal,
 * the other needs the literal to fill the trimmed text. The scan has to come first because
 * from_chars also accepts words such as "inf" and "nan".
 */
#include "track/decimal_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace crestova {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the decimal literal at the start of s (sign included), 0 when there is none.
std::size_t decimalLength(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  // A point counts only with a digit on at least one side: "5." and ".5" both have length 2, while
  // a lone "." leaves i in front of it and the digit check returns 0.
  if (i < s.size() && s[i] == '.') {
    std::size_t j = i + 1;
    std::size_t fraction = 0;
    while (j < s.size() && isDigit(s[j])) ++j, ++fraction;
    if (digits + fraction > 0) {
      i = j;
      digits += fraction;
    }
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t expStart = j;
    while (j < s.size() && isDigit(s[j])) ++j;
    // Without exponent digits the literal ends before the "e": "12e+" has length 2 and reads as
    // 12.
    if (j > expStart) i = j;
  }
  return i;
}

// Whether an out-of-range literal was too small (true) rather than too large.
bool underflows(std::string_view unsignedLiteral) {
  long long firstDigitPower = 0;  // decimal exponent of the first non-zero digit, before the exponent part
  bool seenNonZero = false;
  long long integerDigits = 0;
  long long leadingFractionZeros = 0;
  std::size_t i = 0;
  for (; i < unsignedLiteral.size() && isDigit(unsignedLiteral[i]); ++i) {
    if (seenNonZero || unsignedLiteral[i] != '0') {
      seenNonZero = true;
      ++integerDigits;
    }
  }
  if (i < unsignedLiteral.size() && unsignedLiteral[i] == '.') {
    for (++i; i < unsignedLiteral.size() && isDigit(unsignedLiteral[i]); ++i) {
      if (seenNonZero) continue;
      if (unsignedLiteral[i] == '0') {
        ++leadingFractionZeros;
      } else {
        seenNonZero = true;
      }
    }
  }
  // "123.4" has three integer digits and gives 2; "0.001" has two leading fraction zeros and gives
  // -3.
  firstDigitPower = integerDigits > 0 ? integerDigits - 1 : -(leadingFractionZeros + 1);
  long long exponent = 0;
  if (i < unsignedLiteral.size() && (unsignedLiteral[i] == 'e' || unsignedLiteral[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < unsignedLiteral.size() && (unsignedLiteral[i] == '+' || unsignedLiteral[i] == '-')) {
      negative = unsignedLiteral[i] == '-';
      ++i;
    }
    for (; i < unsignedLiteral.size() && isDigit(unsignedLiteral[i]); ++i) {
      // Once the exponent reaches a billion further digits are dropped, so a long run of them
      // cannot overflow; only the sign of the final sum is used.
      if (exponent < 1000000000LL) exponent = exponent * 10 + (unsignedLiteral[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return firstDigitPower + exponent < 0;
}

// from_chars rejects a leading "+", and underflows() expects no sign, so the sign is taken off
// first and put back on the result.
std::optional<double> convert(std::string_view literal) {
  bool negative = false;
  if (!literal.empty() && (literal[0] == '+' || literal[0] == '-')) {
    negative = literal[0] == '-';
    literal.remove_prefix(1);
  }
  double value = 0.0;
  const auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports both extremes with one error code and leaves value unset, so the literal
    // itself decides: "1e-400" sums to -400 and becomes zero, "1e999" sums to 999 and is refused.
    if (!underflows(literal)) return std::nullopt;
    value = 0.0;
  } else if (ec != std::errc() || end != literal.data() + literal.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::size_t whiteSpaceLengthAt(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  switch (b0) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
      return 1;
    default:
      break;
  }
  // Bytes below 0xC2 are other ASCII, continuation bytes or invalid leads, so none of them starts
  // a multi-byte space.
  if (b0 < 0xC2 || pos + 1 >= text.size()) return 0;
  const auto b1 = static_cast<unsigned char>(text[pos + 1]);
  if (b0 == 0xC2) return b1 == 0xA0 ? 2 : 0;  // U+00A0
  if (pos + 2 >= text.size()) return 0;
  const auto b2 = static_cast<unsigned char>(text[pos + 2]);
  if (b0 == 0xE1) return (b1 == 0x9A && b2 == 0x80) ? 3 : 0;  // U+1680
  if (b0 == 0xE2) {
    // U+2000 to U+200A, U+2028, U+2029 and U+202F.
    if (b1 == 0x80 && ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return 3;
    if (b1 == 0x81 && b2 == 0x9F) return 3;  // U+205F
    return 0;
  }
  if (b0 == 0xE3) return (b1 == 0x80 && b2 == 0x80) ? 3 : 0;  // U+3000
  if (b0 == 0xEF) return (b1 == 0xBB && b2 == 0xBF) ? 3 : 0;  // U+FEFF
  return 0;
}

std::string_view trimWhiteSpace(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t n = whiteSpaceLengthAt(text, begin)) begin += n;
  std::size_t end = text.size();
  // White space ends in an ASCII byte or in one of the multi-byte forms above; step back over either.
  while (end > begin) {
    bool trimmed = false;
    for (std::size_t width = 1; width <= 3 && width <= end - begin; ++width) {
      // The length must equal the width so that the character ends exactly at end. For a trailing
      // C2 A0, width 1 sees only the continuation byte and gets 0; width 2 matches.
      if (whiteSpaceLengthAt(text, end - width) == width) {
        end -= width;
        trimmed = true;
        break;
      }
    }
    if (!trimmed) break;
  }
  return text.substr(begin, end - begin);
}

std::optional<double> parseLeadingDecimal(std::string_view text) {
  std::size_t begin = 0;
  while (std::size_t n = whiteSpaceLengthAt(text, begin)) begin += n;
  const std::string_view rest = text.substr(begin);
  const std::size_t length = decimalLength(rest);
  if (length == 0) return std::nullopt;
  return convert(rest.substr(0, length));
}

std::optional<double> parseWholeDecimal(std::string_view text) {
  const std::string_view trimmed = trimWhiteSpace(text);
  // "12 km" is refused here: the scan covers 2 of its 5 bytes.
  if (trimmed.empty() || decimalLength(trimmed) != trimmed.size()) return std::nullopt;
  return convert(trimmed);
}

}  // namespace crestova
