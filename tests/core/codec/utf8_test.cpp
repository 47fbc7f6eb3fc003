#include "codec/utf8.h"

#include <gtest/gtest.h>

namespace crestova::codec {
namespace {

TEST(Utf8Lossy, KeepsValidTextAndReplacesEachBadSubpart) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"Col du Gal\xC3\xA9on \xE2\x9B\xB0 \xF0\x9F\x8F\x94",
       "Col du Gal\xC3\xA9on \xE2\x9B\xB0 \xF0\x9F\x8F\x94"},
      {"caf\xE9", "caf" + fffd},     // Latin-1 byte
      {"\xEF\xBB\xBFtext", "text"},  // byte order mark dropped
      {"a\xC3", "a" + fffd},         // cut short at the end
      {"\xE2\x9B", fffd},            // one maximal subpart
      {"\xE2\x9Bx", fffd + "x"},
      {"\xC0\xAF", fffd + fffd},                        // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80\xBF", fffd + fffd},                        // lone continuation bytes
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8FromBytesLossy(c.bytes), c.text);
  }
}

}  // namespace
}  // namespace crestova::codec
