#include "codec/fixed_decimal.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace crestova::codec {
namespace {

constexpr int kMaxDecimals = 100;
// Sign, 309 integer digits of the largest double, the point and one decimal more than the most kept.
constexpr std::size_t kBufferSize = 1 + 309 + 1 + kMaxDecimals + 1 + 8;

// How many decimals the exact value of a double has: as many as it has binary fraction digits, since
// 2^-k is written with exactly k decimals. 0.25 -> 2, 0.1 -> 55, 3 -> 0.
int exactDecimals(double value) {
  int exponent = 0;
  const double mantissa = std::frexp(std::fabs(value), &exponent);
  const auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  if (bits == 0) return 0;
  return std::max(0, 53 - exponent - std::countr_zero(bits));
}

// Adds one unit in the last place of a fixed-point text, keeping its sign: "-0.99" -> "-1.00".
void addOneInTheLastPlace(std::string& text) {
  std::size_t i = text.size();
  while (i > 0) {
    --i;
    if (text[i] == '.') continue;
    if (text[i] == '-') break;
    if (text[i] != '9') {
      ++text[i];
      return;
    }
    text[i] = '0';
  }
  text.insert(text[0] == '-' ? 1 : 0, 1, '1');
}

}  // namespace

std::string fixedDecimal(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  if (value == 0) value = 0;  // -0 writes no minus
  char buffer[kBufferSize];
  // to_chars rounds the exact value correctly but sends ties to even; a tie shows as a value with
  // exactly one decimal more than kept, that decimal being a 5.
  if (exactDecimals(value) == decimals + 1) {
    const auto end =
        std::to_chars(buffer, buffer + kBufferSize, value, std::chars_format::fixed, decimals + 1).ptr;
    std::string text(buffer, static_cast<std::size_t>(end - 1 - buffer));  // without the final 5
    if (text.back() == '.') text.pop_back();
    addOneInTheLastPlace(text);
    return text;
  }
  const auto end = std::to_chars(buffer, buffer + kBufferSize, value, std::chars_format::fixed, decimals).ptr;
  return std::string(buffer, end);
}

}  // namespace crestova::codec
