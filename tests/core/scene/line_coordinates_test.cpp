/*
 * Packs line points into a byte string and reads them back, checking the round trip, the exact
 * layout and input of the wrong length. Each point takes 24 bytes: longitude, latitude and
 * elevation as doubles.
 */
#include "scene/line_coordinates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace crestova::scene {
namespace {

TEST(LineCoordinates, PackedPointsReadBackExactlyWithAndWithoutElevation) {
  const std::vector<Position> points{
      {6.8512345678901, 45.9012345678901, 1523.25},
      {-179.9999999, -89.9999999, std::nullopt},
      {0.0, 0.0, -12.5},
      {179.123456789012, 89.5, 0.0},
  };
  const std::string bytes = packLineCoordinates(points);
  ASSERT_EQ(bytes.size(), points.size() * 24);
  EXPECT_EQ(unpackLineCoordinates(bytes), points);
}

TEST(LineCoordinates, TheLayoutIsLittleEndianDoublesWithNaNForNoElevation) {
  const std::string bytes = packLineCoordinates({{1.5, -2.25, std::nullopt}});
  ASSERT_EQ(bytes.size(), 24u);
  // 1.5 is 0x3FF8000000000000: its last byte comes last in little-endian order.
  EXPECT_EQ(static_cast<unsigned char>(bytes[7]), 0x3F);
  EXPECT_EQ(static_cast<unsigned char>(bytes[6]), 0xF8);
  double ele = 0;
  // Elevation is the third double, at offset 16. memcpy reads it without relying on the string's
  // alignment.
  std::memcpy(&ele, bytes.data() + 16, 8);
  EXPECT_TRUE(std::isnan(ele));
}

TEST(LineCoordinates, BytesThatAreNotWholePointsGiveNothing) {
  // 25 bytes are one whole point and one byte over: the entire input is refused, not just the
  // tail.
  EXPECT_TRUE(unpackLineCoordinates(std::string(25, '\0')).empty());
  EXPECT_TRUE(packLineCoordinates({}).empty());
}

}  // namespace
}  // namespace crestova::scene
