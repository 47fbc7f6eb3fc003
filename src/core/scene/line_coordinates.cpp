/*
 * Turns positions into a flat byte string and back, 24 bytes a point. Both packers size the string
 * up front and fill it through putPoint, and the unpacker reads the same three offsets, so a
 * change to the layout must be made on both sides. A missing elevation travels as NaN and comes
 * back as missing.
 */
#include "scene/line_coordinates.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace crestova::scene {

namespace {

static_assert(std::numeric_limits<double>::is_iec559, "the page reads IEEE 754 doubles");

void put(char* at, double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  // The swap keeps the output little-endian on a big-endian host; get undoes it the same way.
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  std::memcpy(at, &bits, sizeof bits);
}

double get(const char* at) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, at, sizeof bits);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap64(bits);
  return std::bit_cast<double>(bits);
}

constexpr std::size_t kPointBytes = kPackedValuesPerPoint * sizeof(double);

void putPoint(char* at, const Position& p) {
  put(at, p.lon);
  put(at + 8, p.lat);
  put(at + 16, p.ele ? *p.ele : std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

std::string packLineCoordinates(const std::vector<Position>& coordinates) {
  std::string bytes(coordinates.size() * kPointBytes, '\0');
  char* at = bytes.data();
  for (const Position& p : coordinates) {
    putPoint(at, p);
    at += kPointBytes;
  }
  return bytes;
}

std::string packLineCoordinates(const std::vector<Position>& coordinates, const std::vector<std::size_t>& indices) {
  std::string bytes(indices.size() * kPointBytes, '\0');
  char* at = bytes.data();
  for (const std::size_t i : indices) {
    // An index may repeat or go backwards, but one past the end makes at() throw
    // std::out_of_range.
    putPoint(at, coordinates.at(i));
    at += kPointBytes;
  }
  return bytes;
}

std::vector<Position> unpackLineCoordinates(const std::string& bytes) {
  std::vector<Position> points;
  if (bytes.size() % kPointBytes != 0) return points;
  points.reserve(bytes.size() / kPointBytes);
  for (std::size_t i = 0; i < bytes.size(); i += kPointBytes) {
    Position p;
    p.lon = get(bytes.data() + i);
    p.lat = get(bytes.data() + i + 8);
    const double ele = get(bytes.data() + i + 16);
    // Assigning only a real number keeps `ele` unset for points packed without one.
    if (!std::isnan(ele)) p.ele = ele;
    points.push_back(p);
  }
  return points;
}

}  // namespace crestova::scene
