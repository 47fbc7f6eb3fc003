/*
 * Packs texts with gzip and unpacks them with gunzip, whose result holds either the bytes or an
 * error. The tests cover both compression levels, several members in a row, damaged input and the
 * limit on the unpacked size. They also fix which error is reported, since bad data, leftover data
 * and too much data are told apart.
 */
#include "codec/gzip.h"

#include <gtest/gtest.h>

#include <random>

namespace crestova::codec {
namespace {

// The fixed seed gives the same bytes on each run, and random bytes hardly compress, the opposite
// of the long run of one letter in the round trip.
std::string randomBytes(std::size_t n) {
  std::mt19937 rng(42);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

TEST(Gzip, RoundTrip) {
  for (const std::string& text :
       {std::string(), std::string("<gpx/>"), randomBytes(300'000), std::string(1'000'000, 'a')}) {
    for (GzipLevel level : {GzipLevel::Default, GzipLevel::Fastest}) {
      const std::string packed = gzip(text, level);
      // A gzip member has at least a ten-byte header and an eight-byte trailer, even for the empty
      // text.
      ASSERT_GE(packed.size(), 18u);
      EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b");
      const GunzipResult result = gunzip(packed);
      ASSERT_TRUE(result.bytes) << text.size();
      EXPECT_EQ(*result.bytes, text);
    }
  }
}

TEST(Gzip, ConcatenatedMembers) {
  const GunzipResult result = gunzip(gzip("hello ") + gzip("world"));
  ASSERT_TRUE(result.bytes);
  EXPECT_EQ(*result.bytes, "hello world");
}

TEST(Gzip, Failures) {
  const std::string packed = gzip("some track text, some track text");
  std::string corrupt = packed;
  // Byte 12 lies behind the ten-byte header, in the compressed data.
  corrupt[12] = static_cast<char>(corrupt[12] ^ 0x55);
  std::string badChecksum = packed;
  // The last eight bytes are the checksum and then the length, four each, so the sixth from the
  // end belongs to the checksum.
  badChecksum[badChecksum.size() - 6] = static_cast<char>(badChecksum[badChecksum.size() - 6] ^ 1);
  struct Case {
    const char* what;
    std::string bytes;
    GunzipError error;
  };
  const Case cases[] = {
      {"empty", "", GunzipError::NotGzip},
      {"plain text", "<gpx></gpx>", GunzipError::NotGzip},
      {"bare magic", "\x1f\x8b", GunzipError::NotGzip},
      {"truncated", packed.substr(0, packed.size() - 5), GunzipError::NotGzip},
      {"header only", packed.substr(0, 10), GunzipError::NotGzip},
      {"corrupt data", corrupt, GunzipError::NotGzip},
      {"bad checksum", badChecksum, GunzipError::NotGzip},
      {"junk after the stream", packed + "junk", GunzipError::TrailingData},
      {"one stray byte after the stream", packed + "\x1f", GunzipError::TrailingData},
  };
  for (const auto& c : cases) {
    const GunzipResult result = gunzip(c.bytes);
    EXPECT_FALSE(result.bytes) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
  }
}

TEST(Gzip, SizeLimitStopsABomb) {
  // 64 MB of zeros packs into about 64 kB.
  const std::string bomb = gzip(std::string(64 * 1024 * 1024, '\0'));
  EXPECT_LT(bomb.size(), 100'000u);
  const GunzipResult refused = gunzip(bomb, 1024 * 1024);
  EXPECT_FALSE(refused.bytes);
  EXPECT_EQ(refused.error, GunzipError::TooLarge);

  const std::string exact(4096, 'x');
  EXPECT_TRUE(gunzip(gzip(exact), 4096).bytes) << "the limit itself is allowed";
  EXPECT_EQ(gunzip(gzip(exact), 4095).error, GunzipError::TooLarge);
  // The members hold 2 + 4096 = 4098 bytes together, one over the limit, though each alone would
  // fit.
  EXPECT_EQ(gunzip(gzip("ab") + gzip(exact), 4097).error, GunzipError::TooLarge) << "counts every member";
}

}  // namespace
}  // namespace crestova::codec
