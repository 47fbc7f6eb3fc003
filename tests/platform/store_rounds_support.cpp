#include "platform/store_rounds_support.h"

namespace crestova::testing_support {

std::string roundValue(long round, std::size_t size) {
  std::string value = "n=" + std::to_string(round) + ";";
  const std::string unit = std::to_string(round) + ",";
  while (value.size() < size) value += unit;
  value.resize(size);
  return value;
}

std::optional<long> roundOf(std::string_view value, std::size_t size) {
  if (value.size() != size || !value.starts_with("n=")) return std::nullopt;
  const auto end = value.find(';');
  if (end == std::string_view::npos || end > 22) return std::nullopt;
  long round = 0;
  for (char c : value.substr(2, end - 2)) {
    if (c < '0' || c > '9') return std::nullopt;
    round = round * 10 + (c - '0');
  }
  if (roundValue(round, size) != value) return std::nullopt;
  return round;
}

std::string tileAddress(int index) { return "https://tiles.test/terrarium/12/2170/" + std::to_string(index) + ".png"; }

std::string photoId(int index) { return "round-" + std::to_string(index) + ".jpg-307200-" + std::to_string(index); }

}  // namespace crestova::testing_support
