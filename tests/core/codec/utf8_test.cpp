/*
 * Checks how bytes that may not be UTF-8 become valid text: good sequences stay, and each bad part
 * turns into U+FFFD. utf8FromBytesLossy is for whole texts and drops a leading byte order mark,
 * while utf8Lossy and appendUtf8Lossy handle pieces, where utf8Lossy keeps the mark. The last test
 * requires that valid input moved in keeps its buffer.
 */
#include "codec/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace crestova::codec {
namespace {

TEST(Utf8Lossy, KeepsValidTextAndReplacesEachBadSubpart) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string bytes;
    std::string text;
  };
  // A cut-off start of a valid sequence counts as one bad part, so E2 9B gives one replacement. ED
  // A0 80 gives three, because A0 may not follow ED and each byte then stands alone.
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

TEST(Utf8Lossy, InvalidSequencesBecomeOneReplacementEach) {
  const std::string kFffd = "\xEF\xBF\xBD";
  // In the Latin-1 row E9 would open a three-byte sequence, but "!" cannot continue it, so only E9
  // is replaced and the "!" survives.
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
    EXPECT_EQ(utf8FromBytesLossy(bytes), text) << bytes;
    EXPECT_EQ(utf8Lossy(std::string(bytes)), text) << bytes;
    // The "<" already in the string must stay in front of what is appended.
    std::string appended = "<";
    appendUtf8Lossy(appended, bytes);
    EXPECT_EQ(appended, "<" + text) << bytes;
    // Text is valid exactly when decoding left it unchanged. This holds only while no row begins
    // with a byte order mark, which is valid but gets dropped.
    EXPECT_EQ(isValidUtf8(bytes), bytes == text) << bytes;
  }
}

TEST(Utf8Lossy, OnlyWholeTextsDropTheByteOrderMark) {
  EXPECT_EQ(utf8FromBytesLossy("\xEF\xBB\xBF<gpx/>"), "<gpx/>");
  EXPECT_EQ(utf8FromBytesLossy("<gpx/>\xEF\xBB\xBF"), "<gpx/>\xEF\xBB\xBF");
  EXPECT_EQ(utf8Lossy("\xEF\xBB\xBFname"), "\xEF\xBB\xBFname");
}

// Large files are decoded without a copy when they are valid already.
TEST(Utf8Lossy, ValidTextKeepsItsBuffer) {
  // 4096 characters are too many for a string's internal small buffer, so the text lies on the
  // heap and a move can hand over the same address.
  std::string text(4096, 'a');
  text += "\xC3\xA9";
  const char* buffer = text.data();
  const std::string decoded = utf8Lossy(std::move(text));
  EXPECT_EQ(decoded.data(), buffer);
  // The three bytes of the mark go, yet the address must stay, so the rest has to move forward
  // within the same buffer.
  std::string file = "\xEF\xBB\xBF" + std::string(4096, 'b');
  const char* fileBuffer = file.data();
  const std::string fileText = utf8FromBytesLossy(std::move(file));
  EXPECT_EQ(fileText.data(), fileBuffer);
  EXPECT_EQ(fileText, std::string(4096, 'b'));
}

}  // namespace
}  // namespace crestova::codec
