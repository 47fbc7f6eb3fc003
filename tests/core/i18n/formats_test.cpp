/*
 * Pins the exact texts that the number, duration, distance, elevation and date formatters return,
 * by running tables of inputs against expected strings. The plain number helpers are tested
 * without a fixture. The others run under a fixture that puts the process-wide interface language
 * at English before and after a test, because some units come from translations. The last test
 * switches languages to separate translated units from fixed ones.
 */
#include "i18n/formats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "i18n/translate.h"

namespace crestova::i18n {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Em dash returned in place of a number that cannot be shown, such as NaN, or a negative duration.
// formatGain differs: it returns no value at all.
const std::string kDash = "\u2014";

// Rows may hold integer constants such as 3 because they convert exactly to double; a non-constant
// integer in the braces would be a narrowing error.
struct Case {
  double input;
  std::string expected;
};

struct OptionalCase {
  std::optional<double> input;
  std::string expected;
};

class FormatsTest : public ::testing::Test {
 protected:
  // The language outlives a test, so set it here too rather than rely on what ran before.
  void SetUp() override { setCurrentLanguage("en"); }
  void TearDown() override { setCurrentLanguage("en"); }
};

TEST(NumberTextTest, PlainNumberWritesNumbersAsTheInterfaceDoes) {
  // Digits are the shortest that read back as the same double, hence the long text for 0.1 + 0.2.
  // Decimal notation holds from 0.000001 to below 1e21, an exponent is used outside that, and
  // negative zero loses its sign.
  const Case cases[] = {
      {3, "3"},
      {12.5, "12.5"},
      {-4, "-4"},
      {-0.0, "0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456789012, "123456789012"},
      {1e21, "1e+21"},
      {1.5e22, "1.5e+22"},
      {0.000001, "0.000001"},
      {1e-7, "1e-7"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(plainNumber(c.input), c.expected) << c.input;
}

TEST(NumberTextTest, FixedNumberRoundsTheExactValueWithTiesAway) {
  struct FixedCase {
    double value;
    int decimals;
    const char* expected;
  };
  // Rounding must work on the exact binary value. Scaling first would break 1.45: times 10 it
  // becomes exactly 14.5 in double arithmetic and would give 1.5 instead of 1.4.
  const FixedCase cases[] = {
      {0.25, 1, "0.3"},    // an exact tie rounds up, not to even
      {1.005, 2, "1.00"},  // 1.00499…
      {1.45, 1, "1.4"},    // 1.44999…
      {8.345, 2, "8.35"},  // 8.34500000000000064…
      {-0.04, 1, "0.0"},   // no minus on a zero
      {2.5, 0, "3"},
      {-2.5, 0, "-3"},
      {0.5, 0, "1"},
      {9.999, 1, "10.0"},
      {0, 2, "0.00"},
      {12345.678, 0, "12346"},
      {1e20, 1, "100000000000000000000.0"},
      {3, 3, "3.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixedNumber(c.value, c.decimals), c.expected) << c.value << " with " << c.decimals;
  }
}

TEST(NumberTextTest, RoundHalfUpRoundsHalvesTowardsPlusInfinity) {
  // Here -2.5 gives -2, whereas fixedNumber gives -3. The input just below 0.5 rules out
  // floor(value + 0.5), since that sum rounds to 1.
  const std::pair<double, double> cases[] = {
      {2.5, 3}, {-2.5, -2}, {2.4999, 2}, {-2.5001, -3}, {0.49999999999999994, 0}, {1e300, 1e300}, {-0.5, 0},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(roundHalfUp(value), expected) << value;
}

TEST_F(FormatsTest, FormatClock) {
  // Fractions of a second are cut, so 59.9 stays at 59 s, and hours run on past a day: 90000 /
  // 3600 = 25. The sign has to be tested before cutting, or -0.001 would show as 0 s.
  const Case cases[] = {
      {0, "0 s"},          {42, "42 s"},   {59.9, "59 s"}, {60, "1min00"},   {245, "4min05"},
      {3599.9, "59min59"}, {3600, "1h00"}, {3900, "1h05"}, {90000, "25h00"}, {-1, kDash},
      {-0.001, kDash},     {kNaN, kDash},  {kInf, kDash},
  };
  for (const auto& c : cases) EXPECT_EQ(formatClock(c.input), c.expected) << c.input;
}

TEST_F(FormatsTest, FormatTotalDuration) {
  // Under one second a rounded decimal is shown, so 0.96 gives "1.0 s" while 1 gives "1 s". From
  // there on fractions are cut, and from an hour up the seconds are dropped.
  const Case cases[] = {
      {0.42, "0.4 s"},      {0, "0.0 s"},         {0.25, "0.3 s"},          {0.96, "1.0 s"},
      {1, "1 s"},           {42.7, "42 s"},       {60, "1 min 00 s"},       {247, "4 min 07 s"},
      {3600, "1 h 00 min"}, {3900, "1 h 05 min"}, {363599, "100 h 59 min"}, {-1, kDash},
      {kNaN, kDash},        {kInf, kDash},
  };
  for (const auto& c : cases) EXPECT_EQ(formatTotalDuration(c.input), c.expected) << c.input;
}

TEST_F(FormatsTest, FormatWalkingTime) {
  // Rounding to whole minutes comes before the split into hours: 3599 s is 59.98 min, so 60, so "1
  // h 00 min". 7530 s is 125.5 min and rounds up to 126, or 2 h 06.
  const Case cases[] = {
      {3599, "1 h 00 min"}, {2670, "45 min"},     {0, "0 min"},         {29.9, "0 min"}, {30, "1 min"},
      {7500, "2 h 05 min"}, {7529, "2 h 05 min"}, {7530, "2 h 06 min"}, {kNaN, kDash},   {-60, kDash},
  };
  for (const auto& c : cases) EXPECT_EQ(formatWalkingTime(c.input), c.expected) << c.input;
}

TEST_F(FormatsTest, FormatStatDuration) {
  const OptionalCase cases[] = {
      {std::nullopt, kDash}, {kNaN, kDash},   {kInf, kDash},       {11100, "3h05"}, {3600, "1h00"},
      {247, "4min 07s"},     {0, "0min 00s"}, {59.99, "0min 59s"}, {-5, kDash},
  };
  // The -999 only labels a missing input in the failure message.
  for (const auto& c : cases) EXPECT_EQ(formatStatDuration(c.input), c.expected) << c.input.value_or(-999);
}

TEST_F(FormatsTest, FormatStatDistance) {
  // The switch to kilometres tests the unrounded metres, so 999.5 gives "1000 m" but 1000 gives
  // "1.00 km".
  const Case cases[] = {
      {0, "0 m"},
      {850.4, "850 m"},
      {999.4, "999 m"},
      {999.5, "1000 m"},
      {1000, "1.00 km"},
      {12345, "12.35 km"},
      {1005, "1.00 km"},  // 1.005 km is 1.00499… as a double
      {123456789, "123456.79 km"},
      {kNaN, kDash},
  };
  for (const auto& c : cases) EXPECT_EQ(formatStatDistance(c.input), c.expected) << c.input;
}

TEST_F(FormatsTest, FormatMeters) {
  // Halves go towards plus infinity, so 1234.5 gives 1235 but -2.5 gives -2. A value that rounds
  // to zero shows no minus.
  const OptionalCase cases[] = {
      {std::nullopt, kDash}, {kNaN, kDash},  {1234.5, "1235 m"}, {1234.4, "1234 m"}, {0, "0 m"},
      {-0.4, "0 m"},         {-2.5, "-2 m"}, {-2.6, "-3 m"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatMeters(c.input), c.expected) << c.input.value_or(-999);
}

TEST_F(FormatsTest, FormatKm) {
  // The decimal is dropped from 10000 m, tested before rounding: 9999 m is 9.999 km and still
  // shows as "10.0 km".
  const Case cases[] = {
      {9999, "10.0 km"}, {10000, "10 km"}, {8400, "8.4 km"},   {0, "0.0 km"}, {250, "0.3 km"},
      {10499, "10 km"},  {10500, "11 km"}, {123456, "123 km"}, {kNaN, kDash},
  };
  for (const auto& c : cases) EXPECT_EQ(formatKm(c.input), c.expected) << c.input;
}

TEST_F(FormatsTest, FormatElevation) {
  const Case cases[] = {{1499.5, "1500 m"}, {1499.4, "1499 m"}, {-12.5, "-12 m"},
                        {0, "0 m"},         {kNaN, kDash},      {-kInf, kDash}};
  for (const auto& c : cases) EXPECT_EQ(formatElevation(c.input), c.expected) << c.input;
}

TEST_F(FormatsTest, FormatGain) {
  // The raw value decides whether there is a gain, so 0.4 is shown, as "+0 m". From 1000 m one
  // decimal is kept however large the value.
  const std::pair<std::optional<double>, std::optional<std::string>> cases[] = {
      {std::nullopt, std::nullopt}, {0.0, std::nullopt}, {-5.0, std::nullopt}, {kNaN, std::nullopt},
      {kInf, std::nullopt},         {850.0, "+850 m"},   {999.4, "+999 m"},    {0.4, "+0 m"},
      {1000.0, "+1.0 km"},          {1234.0, "+1.2 km"}, {1250.0, "+1.3 km"},  {12345.0, "+12.3 km"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(formatGain(input), expected) << input.value_or(-999);
  }
}

TEST_F(FormatsTest, FormatTypicalDays) {
  // Days are used below 30, weeks below 365, months from there. 45 / 7 = 6.4 gives 6 weeks; half a
  // day or none still reads "1 day".
  const Case cases[] = {
      {1, "1 day"},        {0.5, "1 day"},   {0, "1 day"},     {12, "12 days"},    {1.5, "1.5 days"},
      {29.9, "29.9 days"}, {30, "~4 weeks"}, {45, "~6 weeks"}, {364, "~52 weeks"}, {365, "~12 months"},
      {400, "~13 months"}, {kNaN, kDash},    {kInf, kDash},
  };
  for (const auto& c : cases) EXPECT_EQ(formatTypicalDays(c.input), c.expected) << c.input;
}

TEST_F(FormatsTest, FormatDayMonth) {
  EXPECT_EQ(formatDayMonth(CalendarDate(2024, 6, 5)), "05/06");
  EXPECT_EQ(formatDayMonth(CalendarDate(2024, 12, 31)), "31/12");
  EXPECT_EQ(formatDayMonth(CalendarDate(2025, 1, 10)), "10/01");
}

// The units that have keys follow the interface language; the fixed ones do not.
TEST_F(FormatsTest, UnitsWithKeysFollowTheInterfaceLanguage) {
  for (const auto& language : languages()) {
    setCurrentLanguage(language.code);
    const std::string code = language.code;
    // Must follow setCurrentLanguage, as translate reads the language in force at the call.
    const std::string h = translate("time.hours_short");
    const std::string min = translate("time.minutes_short");
    const std::string s = translate("time.seconds_short");
    EXPECT_EQ(formatClock(3900), "1" + h + "05") << code;
    EXPECT_EQ(formatClock(245), "4" + min + "05") << code;
    EXPECT_EQ(formatClock(42), "42 " + s) << code;
    EXPECT_EQ(formatTotalDuration(247), "4 " + min + " 07 " + s) << code;
    EXPECT_EQ(formatWalkingTime(7500), "2 " + h + " 05 " + min) << code;
    EXPECT_EQ(formatKm(8400), "8.4 " + translate("distance.km")) << code;
    EXPECT_EQ(formatElevation(1500), "1500 " + translate("distance.meters")) << code;
    EXPECT_EQ(formatTypicalDays(12), translate("misc.duration_days", {{"n", "12"}})) << code;
    EXPECT_EQ(formatTypicalDays(45), translate("misc.duration_weeks_approx", {{"n", "6"}})) << code;
    EXPECT_EQ(formatStatDuration(11100), "3h05") << code;
    EXPECT_EQ(formatStatDistance(12345), "12.35 km") << code;
  }
  // Literal texts are needed here: above, both sides read the same dictionary, so a wrong
  // translation would still match.
  setCurrentLanguage("fr");
  EXPECT_EQ(formatTypicalDays(12), "12 jours");
  EXPECT_EQ(formatTypicalDays(1), "1 jour");
  setCurrentLanguage("de");
  EXPECT_EQ(formatTypicalDays(400), "~13 Monate");
}

}  // namespace
}  // namespace crestova::i18n
