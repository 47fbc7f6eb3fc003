/*
 * Checks how numbers, speeds, stage dates and weekdays are written for a region. forLocale turns a
 * system locale name into a format, which the formatters take as an optional last argument;
 * without it they use the process-wide format set by setSystemRegionalFormat. Most tests pass the
 * format explicitly and so need no clean-up. The last one runs its checks in a child process under
 * a foreign environment.
 */
#include "i18n/regional_format.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include "i18n/formats.h"

namespace crestova::i18n {
namespace {

// There is no SetUp, so the first expectations of the test need en-US to be in force already when
// it starts.
class RegionalFormatTest : public ::testing::Test {
 protected:
  void TearDown() override { setSystemRegionalFormat("en-US"); }
};

TEST(RegionalFormatLookupTest, ResolvesSystemLocaleNames) {
  // Letter case and the choice of "_" or "-" do not matter, and an encoding after "." or a
  // modifier after "@" is dropped. A known language with an unlisted region takes that language's
  // default, as fr_SN takes fr-FR; what cannot be matched ends at en-US.
  const std::pair<const char*, const char*> cases[] = {
      {"de_CH.UTF-8", "de-CH"}, {"de-CH", "de-CH"},      {"DE_ch", "de-CH"},       {"fr_SN", "fr-FR"},
      {"fr", "fr-FR"},          {"pt", "pt-BR"},         {"pt_PT.UTF-8", "pt-PT"}, {"es_ES@euro", "es-ES"},
      {"es-419", "es-ES"},      {"it_CH", "it-CH"},      {"en_GB.UTF-8", "en-GB"}, {"no_NO", "nb-NO"},
      {"sr_Latn_RS", "en-US"},  {"zh-Hant-TW", "en-US"}, {"C", "en-US"},           {"C.UTF-8", "en-US"},
      {"POSIX", "en-US"},       {"", "en-US"},           {"_", "en-US"},           {"nl-BE", "nl-BE"},
  };
  for (const auto& [name, tag] : cases) {
    // Compares characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(RegionalFormat::forLocale(name).tag, tag) << "locale \"" << name << "\"";
  }
}

// Expected texts come from ICU (Intl.NumberFormat with default options).
TEST(RegionalFormatNumberTest, GroupsDigitsAndRoundsLikeThePlatform) {
  struct Case {
    const char* locale;
    double value;
    const char* expected;
  };
  // At most three decimals are kept, without trailing zeros. Rounding comes before grouping, as
  // 999.9995 carries into "1,000". Some regions group only from five digits: es-ES writes 2000 but
  // 12.345. The escapes matter because U+202F, U+00A0 and a plain space look alike, and sv-SE uses
  // the minus sign U+2212, not a hyphen.
  const Case cases[] = {
      {"en-US", 2000, "2,000"},
      {"en-US", 1234567.891, "1,234,567.891"},
      {"en-US", 4.5, "4.5"},
      {"en-US", 0.0005, "0.001"},
      {"en-US", 0.0004, "0"},
      {"en-US", 999.9995, "1,000"},
      {"en-US", 1.0005, "1.001"},
      {"en-US", -1234.5, "-1,234.5"},
      {"en-US", 0, "0"},
      {"en-US", 1e21, "1,000,000,000,000,000,000,000"},
      {"fr-FR", 2000, "2\u202f000"},
      {"fr-FR", 12.3456, "12,346"},
      {"fr-CA", 1234567.5, "1\u00a0234\u00a0567,5"},
      {"de-DE", 2000, "2.000"},
      {"de-DE", 3.14159, "3,142"},
      {"de-CH", 100000, "100'000"},
      {"de-AT", 2500.25, "2\u00a0500,25"},
      {"es-ES", 2000, "2000"},
      {"es-ES", 12345, "12.345"},
      {"es-MX", 2000.5, "2,000.5"},
      {"pt-PT", 1234, "1234"},
      {"pt-PT", 12345.678, "12\u00a0345,678"},
      {"pt-BR", 1234.5, "1.234,5"},
      {"it-IT", 9999, "9999"},
      {"it-IT", 10000, "10.000"},
      {"it-CH", 123456.75, "123'456.75"},
      {"sv-SE", -1234.5, "\u22121\u00a0234,5"},
      {"pl-PL", 1234, "1234"},
      {"pl-PL", 12345, "12\u00a0345"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatNumber(c.value, RegionalFormat::forLocale(c.locale)), c.expected)
        << c.locale << " " << c.value;
  }
}

// Expected texts come from ICU (day "2-digit" with month "short"; weekday "short").
TEST(RegionalFormatDateTest, WritesDayMonthAndWeekday) {
  struct Case {
    const char* locale;
    int year, month, day;
    const char* stageDate;
    const char* weekday;
  };
  // The day keeps two digits everywhere, but order, punctuation and month form belong to the
  // region: es-MX joins with a hyphen, and pt-PT, fi-FI and cs-CZ write the month as a number.
  const Case cases[] = {
      {"en-US", 2024, 6, 5, "Jun 05", "Wed"},        {"en-GB", 2024, 9, 30, "30 Sept", "Mon"},
      {"fr-FR", 2024, 2, 1, "01 févr.", "jeu."},     {"fr-CA", 2024, 7, 14, "14 juill.", "dim."},
      {"de-DE", 2024, 3, 9, "09. März", "Sa"},       {"de-AT", 2025, 1, 1, "01. Jän.", "Mi"},
      {"es-ES", 2024, 12, 25, "25 dic", "mié"},      {"es-MX", 2024, 8, 5, "05-ago", "lun"},
      {"pt-BR", 2024, 10, 12, "12 de out.", "sáb."}, {"pt-PT", 2024, 6, 5, "05/06", "quarta"},
      {"it-IT", 2024, 6, 5, "05 giu", "mer"},        {"fi-FI", 2024, 6, 5, "05.6.", "ke"},
      {"cs-CZ", 2024, 11, 17, "17. 11.", "ne"},
  };
  for (const auto& c : cases) {
    const CalendarDate date(c.year, c.month, c.day);
    const auto& region = RegionalFormat::forLocale(c.locale);
    EXPECT_EQ(formatStageDate(date, region), c.stageDate) << c.locale;
    EXPECT_EQ(formatWeekday(date, region), c.weekday) << c.locale;
  }
}

TEST_F(RegionalFormatTest, TheSystemFormatIsUsedUnlessOneIsGiven) {
  EXPECT_EQ(formatSpeed(2000), "2,000 km/h");
  EXPECT_EQ(formatSpeed(4.25), "4.25 km/h");
  // Calls without a format follow the new one from here on, with no other step in between.
  setSystemRegionalFormat("de_DE.UTF-8");
  EXPECT_STREQ(systemRegionalFormat().tag, "de-DE");
  EXPECT_EQ(formatSpeed(2000), "2.000 km/h");
  EXPECT_EQ(formatNumber(12345), "12.345");
  EXPECT_EQ(formatStageDate(CalendarDate(2024, 6, 5)), "05. Juni");
  EXPECT_EQ(formatWeekday(CalendarDate(2024, 6, 5)), "Mi");
  // A format passed in wins over the system one, which is still German here.
  EXPECT_EQ(formatSpeed(2000, RegionalFormat::forLocale("en-US")), "2,000 km/h");
  EXPECT_EQ(formatSpeed(std::numeric_limits<double>::quiet_NaN()), "\u2014");
}

// Texts of later CLDR than the ICU 72 of Debian 12, which writes 1’234.5, 5 de ene, 05-sept, 05. mar.
TEST(RegionalFormatLaterCldrTest, KeepsTheLaterTexts) {
  struct Case {
    const char* locale;
    double value;
    const char* number;
    int month, day;
    const char* stageDate;
  };
  // Rows for one region differ mainly in the month, since abbreviation varies within a language:
  // nb-NO writes "mars" and "juni" in full but "aug." with a dot.
  const Case cases[] = {
      {"it-CH", 1234.5, "1234.5", 1, 5, "05 gen"},
      {"it-CH", 12345.5, "12'345.5", 9, 30, "30 set"},
      {"es-CO", 1234.5, "1.234,5", 1, 5, "05 de ene"},
      {"es-MX", 1234.5, "1,234.5", 9, 5, "05-sep"},
      {"es-MX", 1234.5, "1,234.5", 10, 5, "05-oct"},
      {"nb-NO", 1234.5, "1\u00a0234,5", 3, 5, "05. mars"},
      {"nb-NO", -1.5, "\u22121,5", 6, 5, "05. juni"},
      {"nb-NO", 0, "0", 7, 5, "05. juli"},
      {"nb-NO", 0, "0", 8, 5, "05. aug."},
      {"fi-FI", 1234.5, "1\u00a0234,5", 12, 31, "31.12."},
  };
  for (const auto& c : cases) {
    const auto& region = RegionalFormat::forLocale(c.locale);
    EXPECT_EQ(formatNumber(c.value, region), c.number) << c.locale << " " << c.value;
    EXPECT_EQ(formatStageDate(CalendarDate(2024, c.month, c.day), region), c.stageDate) << c.locale;
  }
}

// Only the locale name given counts: not the machine's locale (Arabic digits here) nor its time zone
// (14 hours ahead of UTC). A fresh process, so that no format was made before.
TEST(RegionalFormatDeterminismTest, IgnoresTheMachinesLocaleAndZone) {
  // This style starts the test program anew for the child, so the variables set below are in its
  // environment from the beginning. They must therefore be set before EXPECT_EXIT.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Optional, so that an unset variable stays distinct from an empty one.
  std::optional<std::string> saved[3];
  const char* names[] = {"LC_ALL", "LANG", "TZ"};
  for (int i = 0; i < 3; ++i) {
    // Copied into a string, because a later setenv may invalidate the pointer from getenv.
    if (const char* value = std::getenv(names[i])) saved[i] = value;
  }
  setenv("LC_ALL", "ar_EG.UTF-8", 1);
  setenv("LANG", "ar_EG.UTF-8", 1);
  // Midnight there is 10:00 of the previous day in UTC, so a date converted through both zones
  // would come out a day early.
  setenv("TZ", "Pacific/Kiritimati", 1);
  // The child reports through its exit code alone: 0 if all six texts match, 1 otherwise.
  EXPECT_EXIT(
      {
        const auto& german = RegionalFormat::forLocale("de_DE.UTF-8");
        const auto& neutral = RegionalFormat::forLocale("C");
        const bool same = formatNumber(1234567.5, german) == "1.234.567,5" &&
                          formatStageDate(CalendarDate(2024, 12, 31), german) == "31. Dez." &&
                          formatWeekday(CalendarDate(2024, 12, 31), german) == "Di" &&
                          formatNumber(-0.5, neutral) == "-0.5" &&
                          formatStageDate(CalendarDate(2025, 1, 1), neutral) == "Jan 01" &&
                          formatWeekday(CalendarDate(2025, 1, 1), neutral) == "Wed";
        std::exit(same ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Later tests share this process, so put the environment back, removing what was not set before.
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

}  // namespace
}  // namespace crestova::i18n
