/*
 * Runs a table of texts through two decimal parsers, one that reads a number at the start of a
 * text and one that needs the whole text to be a number, then checks white-space trimming on its
 * own. A text such as "12.5abc" tells the parsers apart: the first gives 12.5, the second no
 * value.
 */
#include "track/decimal_number.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crestova {
namespace {

struct Case {
  const char* text;
  std::optional<double> leading;  // parseLeadingDecimal
  std::optional<double> whole;    // parseWholeDecimal
};

TEST(DecimalNumber, ReadsPlainDecimalsOnly) {
  // Some literals are split because a hex escape would otherwise swallow the digit after it.
  // Overflow (1e309) gives no value, while underflow (1e-400) gives zero.
  const Case cases[] = {
      {"42", 42.0, 42.0},
      {"  -3.25e+2  ", -325.0, -325.0},
      {"\xE2\x80\x83"
       "7\xE3\x80\x80",
       7.0, 7.0},  // em space before, ideographic space after
      {"\xEF\xBB\xBF"
       "8",
       8.0, 8.0},  // a byte order mark is white space
      {"12.5abc", 12.5, std::nullopt},
      {"1.e3", 1000.0, 1000.0},
      {".5", 0.5, 0.5},
      {"5.", 5.0, 5.0},
      {"+1", 1.0, 1.0},
      {"1e", 1.0, std::nullopt},
      {"1e+", 1.0, std::nullopt},
      {"0x1A", 0.0, std::nullopt},
      {"1,5", 1.0, std::nullopt},
      {"- 1", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"   ", std::nullopt, std::nullopt},
      {"NaN", std::nullopt, std::nullopt},
      {"Infinity", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
      {"1e309", std::nullopt, std::nullopt},
      {"-1e309", std::nullopt, std::nullopt},
      {"1.7976931348623157e308", 1.7976931348623157e308, 1.7976931348623157e308},
      {"1e-400", 0.0, 0.0},
      {"0.000001e-320", 0.0, 0.0},
      {"4.9e-324", 4.9e-324, 4.9e-324},
      {"0.1", 0.1, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseLeadingDecimal(c.text), c.leading);
    EXPECT_EQ(parseWholeDecimal(c.text), c.whole);
  }
  // Zero and minus zero compare equal, so the kept sign needs its own check.
  EXPECT_TRUE(std::signbit(*parseLeadingDecimal("-1e-999")));
}

TEST(DecimalNumber, TrimsUnicodeWhiteSpaceButNotOtherCharacters) {
  EXPECT_EQ(trimWhiteSpace("\xC2\xA0 a b\t\xE2\x80\xA8"), "a b");
  EXPECT_EQ(trimWhiteSpace("\xC3\xA9"), "\xC3\xA9");    // é ends in 0xA9 but is no space
  EXPECT_EQ(trimWhiteSpace("x\xC2\x85"), "x\xC2\x85");  // U+0085 is not white space here
}

}  // namespace
}  // namespace crestova
