/*
 * Checks that damaged UTF-8 is repaired with U+FFFD, that valid text passes unchanged, and that a
 * leading byte order mark is removed while a later one stays.
 */
#include "track/utf8.h"

#include <gtest/gtest.h>

#include "track/track_reader.h"

namespace crestova {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

// A truncated but well-begun sequence gives one replacement; ED A0 80 gives three, since A0 may
// not follow ED and each byte is then judged alone.
TEST(Utf8, InvalidSequencesBecomeOneReplacementEach) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain ascii", "plain ascii"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"caf\xE9!", "caf" + kFffd + "!"},                    // Latin-1 byte
      {"\xE2\x82", kFffd},                                  // truncated at the end
      {"\xE2\x82X", kFffd + "X"},                           // truncated before another character
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},              // surrogate
      {"\xC0\xAF", kFffd + kFffd},                          // overlong
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},  // beyond U+10FFFF
      {"\x80\xBF", kFffd + kFffd},                          // stray continuation bytes
      {"\xFF\xFE", kFffd + kFffd},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(decodeUtf8Lossy(bytes), text) << bytes;
    // Bytes count as valid exactly when decoding leaves them unchanged; no case starts with a byte
    // order mark, which decoding would drop.
    EXPECT_EQ(utf8::isValid(bytes), bytes == text) << bytes;
  }
}

TEST(Utf8, ByteOrderMarkIsDropped) {
  EXPECT_EQ(decodeUtf8Lossy("\xEF\xBB\xBF<gpx/>"), "<gpx/>");
  EXPECT_EQ(decodeUtf8Lossy("<gpx/>\xEF\xBB\xBF"), "<gpx/>\xEF\xBB\xBF");
}

}  // namespace
}  // namespace crestova
