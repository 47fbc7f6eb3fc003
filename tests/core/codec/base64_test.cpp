/*
 * Pins the Base64 codec in both directions: each byte string must encode to the expected text and
 * decode back, in the standard alphabet with and without padding and in the URL-safe one.
 * Malformed text is expected as std::nullopt, not as an exception.
 */
#include "codec/base64.h"

#include <gtest/gtest.h>

namespace crestova::codec {
namespace {

TEST(Base64, Rfc4648Vectors) {
  struct Case {
    const char* bytes;
    const char* padded;
  };
  const Case cases[] = {{"", ""},
                        {"f", "Zg=="},
                        {"fo", "Zm8="},
                        {"foo", "Zm9v"},
                        {"foob", "Zm9vYg=="},
                        {"fooba", "Zm9vYmE="},
                        {"foobar", "Zm9vYmFy"}};
  for (const auto& c : cases) {
    EXPECT_EQ(encodeBase64(c.bytes), c.padded);
    EXPECT_EQ(decodeBase64(c.padded), c.bytes);
    std::string bare = c.padded;
    // For the empty text find_last_not_of gives npos, and npos + 1 wraps to 0, so erase(0) leaves
    // it empty; "Zg==" becomes "Zg".
    bare.erase(bare.find_last_not_of('=') + 1);
    EXPECT_EQ(encodeBase64(c.bytes, false), bare);
    EXPECT_EQ(decodeBase64(bare), c.bytes) << "padding may be left out";
  }
}

TEST(Base64, UrlSafeAlphabet) {
  // The explicit length keeps the zero byte, which would end a C string. The first three bytes
  // split into the six-bit values 62, 63, 62, 63, the two where the alphabets differ.
  const std::string bytes("\xfb\xff\xbf\x00\x10", 5);
  EXPECT_EQ(encodeBase64(bytes), "+/+/ABA=");
  EXPECT_EQ(encodeBase64Url(bytes), "-_-_ABA");
  EXPECT_EQ(decodeBase64Url("-_-_ABA"), bytes);
  EXPECT_EQ(decodeBase64Url("+/+/ABA="), std::nullopt) << "standard characters are not URL-safe";
  EXPECT_EQ(decodeBase64("-_-_ABA="), std::nullopt) << "URL-safe characters are not standard";
}

TEST(Base64, AllByteValuesRoundTrip) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // Steps of 37 give remainders 0, 1 and 2 modulo 3 in turn, so each padding length is met.
  for (std::size_t n = 0; n <= bytes.size(); n += 37) {
    EXPECT_EQ(decodeBase64(encodeBase64(bytes.substr(0, n))), bytes.substr(0, n));
    EXPECT_EQ(decodeBase64Url(encodeBase64Url(bytes.substr(0, n))), bytes.substr(0, n));
  }
}

TEST(Base64, Malformed) {
  for (const char* text : {"Zm9vY", "Zm9vY===", "Zm9v=Yg=", "Zm=9v", "Zg===", "Zm9v*mFy", "Zm9vYmFy=", "="}) {
    EXPECT_EQ(decodeBase64(text), std::nullopt) << text;
  }
}

TEST(Base64, SkipsWhiteSpace) { EXPECT_EQ(decodeBase64(" Zm9v\nYmFy\t"), "foobar"); }

}  // namespace
}  // namespace crestova::codec
