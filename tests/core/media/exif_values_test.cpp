/*
 * Checks how raw photo metadata becomes usable values: comment bytes become UTF-8 text, a date
 * text becomes milliseconds since 1970, and two coordinates become a position. Input that cannot
 * be used gives no value instead of an error.
 */
#include "media/exif_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace crestova {
namespace {

using namespace std::string_literals;

TEST(ExifUserComment, CharacterCodes) {
  struct Case {
    const char* name;
    std::string bytes;
    ExifByteOrder order;
    std::optional<std::string> text;
  };
  // The s suffix keeps the embedded zero bytes, at which a plain C string would end. The first
  // eight bytes name the encoding and the text follows. A byte order mark overrides the order
  // passed in, and undecodable parts become U+FFFD.
  const Case cases[] = {
      {"ascii", "ASCII\0\0\0Col du Midi\0\0"s, ExifByteOrder::LittleEndian, "Col du Midi"},
      {"unicode little endian", "UNICODE\0H\0\xfc\0t\0t\0e\0"s, ExifByteOrder::LittleEndian, "H\xc3\xbctte"},
      {"unicode big endian", "UNICODE\0\0H\0\xfc\0t\0t\0e"s, ExifByteOrder::BigEndian, "H\xc3\xbctte"},
      {"byte order mark wins", "UNICODE\0\xfe\xff\0O\0K"s, ExifByteOrder::LittleEndian, "OK"},
      {"surrogate pair", "UNICODE\0\x3d\xd8\x00\xde"s, ExifByteOrder::LittleEndian, "\xf0\x9f\x98\x80"},
      {"lone surrogate", "UNICODE\0\x3d\xd8"s, ExifByteOrder::LittleEndian, "\xef\xbf\xbd"},
      {"undefined code", "\0\0\0\0\0\0\0\0caption"s, ExifByteOrder::LittleEndian, "caption"},
      {"blank", "ASCII\0\0\0   \0\0\0"s, ExifByteOrder::LittleEndian, std::nullopt},
      {"no code at all", "short"s, ExifByteOrder::LittleEndian, "short"},
      {"bad bytes replaced", "ASCII\0\0\0a\xff"s, ExifByteOrder::LittleEndian, "a\xef\xbf\xbd"},
  };
  for (const auto& c : cases) EXPECT_EQ(exifUserCommentText(c.bytes, c.order), c.text) << c.name;
}

TEST(ExifDateTime, ReadAsLocalTime) {
  const char* saved = std::getenv("TZ");
  // Copied before setenv, which may invalidate the pointer from getenv.
  const std::string previous = saved ? saved : "";
  setenv("TZ", "Europe/Zurich", 1);
  // Makes the C library take up the new zone. Zurich is two hours ahead of UTC in July and one in
  // January, so both offsets are tested.
  tzset();
  EXPECT_EQ(exifDateTimeMs("2026:07:01 10:00:00"), std::optional<std::int64_t>(1782892800000));  // 08:00 UTC
  EXPECT_EQ(exifDateTimeMs("2026-01-01 10:00:00"), std::optional<std::int64_t>(1767258000000));  // 09:00 UTC
  // Impossible dates are refused, not rolled over: 30 February does not become 2 March.
  for (const char* bad : {"", "2026:02:30 10:00:00", "2026:13:01 10:00:00", "0000:00:00 00:00:00",
                          "    :  :     :  :  ", "2026:07:01T10:00:00", "2026:07:01 24:00:00"}) {
    EXPECT_EQ(exifDateTimeMs(bad), std::nullopt) << bad;
  }
  if (saved) {
    setenv("TZ", previous.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(ExifPosition, OnlyOnTheGlobe) {
  EXPECT_EQ(exifPosition(6.85, 45.9), (LngLat{6.85, 45.9}));
  // Longitude comes first, and the limits themselves are valid.
  EXPECT_EQ(exifPosition(-180, -90), (LngLat{-180, -90}));
  EXPECT_EQ(exifPosition(6.85, 91), std::nullopt);
  EXPECT_EQ(exifPosition(181, 45), std::nullopt);
  EXPECT_EQ(exifPosition(std::nan(""), 45), std::nullopt);
}

}  // namespace
}  // namespace crestova
