/*
 * Checks the conversion between ISO 8601 texts and milliseconds since 1970 in both directions.
 * Most expectations are offsets from one reference instant, so the same moment can be spelled with
 * different zones, fractions and years. Texts without a zone depend on the process-wide TZ
 * variable, which a scoped helper sets and puts back. The last test feeds formatted texts to the
 * parser to tie the two directions together.
 */
#include "track/iso_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace crestova {
namespace {

// Runs a body with TZ set to a zone, then restores it.
class ScopedTimeZone {
 public:
  // The old value is copied into a string because the pointer from getenv may become invalid once
  // setenv runs. The C library takes up the new zone on tzset.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // TZ is removed again if it was not set before, since an empty value is not the same as none.
  ~ScopedTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Holds no value when TZ was not set at construction.
  std::optional<std::string> saved_;
};

constexpr std::int64_t kJuly2 = 1719901872000;  // 2024-07-02T06:31:12Z

TEST(IsoTime, AbsoluteTexts) {
  struct Case {
    const char* text;
    std::int64_t ms;
  };
  // The offset is subtracted to reach UTC: 08:31:12 at +02:00 and 01:01:12 at -05:30 both give
  // 06:31:12.
  const Case cases[] = {
      {"2024-07-02T06:31:12Z", kJuly2},
      {"2024-07-02T06:31:12.000Z", kJuly2},
      {"2024-07-02T06:31:12.5Z", kJuly2 + 500},
      {"2024-07-02T06:31:12.123456Z", kJuly2 + 123},  // below the millisecond is dropped
      {"2024-07-02T08:31:12+02:00", kJuly2},
      {"2024-07-02T08:31:12+0200", kJuly2},
      {"2024-07-02T08:31:12+02", kJuly2},
      {"2024-07-02T01:01:12-05:30", kJuly2},
      {"2024-07-02t06:31:12z", kJuly2},
      {"  2024-07-02T06:31:12Z\n", kJuly2},
      {"2024-07-02T06:31Z", kJuly2 - 12000},
      {"1970-01-01T00:00:00Z", 0},
      {"1969-12-31T23:59:59.999Z", -1},
      {"2024-02-29T00:00:00Z", 1709164800000},
      {"2024-07-01T24:00:00Z", 1719878400000},  // end of day = next midnight
      {"+002024-07-02T06:31:12Z", kJuly2},
      // The ends of JavaScript's time range, far beyond the years std::chrono counts.
      {"+275760-09-13T00:00:00Z", 8'640'000'000'000'000},
      {"-271821-04-20T00:00:00Z", -8'640'000'000'000'000},
      {"-000400-02-29T00:00:00Z", -74'784'902'400'000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseIsoTimeMs(c.text), std::optional<std::int64_t>(c.ms)) << c.text;
  }
}

// Hour 24 is valid only as exactly 24:00:00. Years -100 and 100100 are divisible by 100 but not by
// 400, so they have no 29 February, while year -400 in the table above does.
TEST(IsoTime, RejectsWhatIsNotADateAndTime) {
  for (const char* text : {"",
                           "Z",
                           "yesterday",
                           "2024-07-02T",
                           "2024-7-2T06:31:12Z",
                           "2024-13-01T00:00:00Z",
                           "2023-02-29T00:00:00Z",
                           "2024-04-31T00:00:00Z",
                           "2024-07-02T25:00:00Z",
                           "2024-07-02T24:00:01Z",
                           "2024-07-02T06:60:00Z",
                           "2024-07-02T06:31:61Z",
                           "2024-07-02T06:31:12.Z",
                           "2024-07-02T06:31:12+25:00",
                           "2024-07-02T06:31:12Zjunk",
                           "2024-07-02T06:31:12 Z",
                           "2024-07-02Z",
                           "-000000-01-01T00:00:00Z",
                           "-000100-02-29T00:00:00Z",
                           "+100100-02-29T00:00:00Z"}) {
    EXPECT_EQ(parseIsoTimeMs(text), std::nullopt) << text;
  }
}

TEST(IsoTime, TextWithoutZoneIsLocalTime) {
  {
    ScopedTimeZone zone("Europe/Paris");
    EXPECT_EQ(parseIsoTimeMs("2024-07-02T08:31:12"), kJuly2);             // summer time, UTC+2
    EXPECT_EQ(parseIsoTimeMs("2024-01-15T13:00:00.250"), 1705320000250);  // winter time, UTC+1
    // A date alone means local midnight. Taking 6 h 31 min 12 s off the reference gives midnight
    // UTC, and two hours more give midnight in Paris, 22:00 UTC on the day before.
    EXPECT_EQ(parseIsoTimeMs("2024-07-02"), kJuly2 - (6 * 3600 + 31 * 60 + 12) * 1000LL - 2 * 3600 * 1000LL);
    // An explicit zone does not depend on the machine's.
    EXPECT_EQ(parseIsoTimeMs("2024-07-02T06:31:12Z"), kJuly2);
  }
  {
    ScopedTimeZone zone("America/New_York");
    // New York is at UTC-4 in July, so 02:31:12 there is 06:31:12 UTC.
    EXPECT_EQ(parseIsoTimeMs("2024-07-02T02:31:12"), kJuly2);
  }
}

TEST(IsoTime, FormatsUtcWithMillisecondsAlwaysOnRequest) {
  EXPECT_EQ(formatIsoTimeUtcMillis(kJuly2), "2024-07-02T06:31:12.000Z");
  EXPECT_EQ(formatIsoTimeUtcMillis(kJuly2 + 7), "2024-07-02T06:31:12.007Z");
  EXPECT_EQ(formatIsoTimeUtcMillis(-1), "1969-12-31T23:59:59.999Z");
}

TEST(IsoTime, FormatsUtcWithMillisecondsOnlyWhenPresent) {
  EXPECT_EQ(formatIsoTimeUtc(kJuly2), "2024-07-02T06:31:12Z");
  EXPECT_EQ(formatIsoTimeUtc(kJuly2 + 7), "2024-07-02T06:31:12.007Z");
  EXPECT_EQ(formatIsoTimeUtc(0), "1970-01-01T00:00:00Z");
  EXPECT_EQ(formatIsoTimeUtc(-1), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(formatIsoTimeUtc(1709164800000), "2024-02-29T00:00:00Z");
  // Years outside 0 to 9999 are written with a sign and six digits. The next value lies one
  // millisecond before the earliest instant in the parser's table, and formatting still accepts
  // it.
  EXPECT_EQ(formatIsoTimeUtc(8'640'000'000'000'000), "+275760-09-13T00:00:00Z");
  EXPECT_EQ(formatIsoTimeUtc(-8'640'000'000'000'001), "-271821-04-19T23:59:59.999Z");
  // One millisecond before the start of year 0, which makes it the end of year -1.
  EXPECT_EQ(formatIsoTimeUtc(-62'167'219'200'001), "-000001-12-31T23:59:59.999Z");
}

TEST(IsoTime, FormatThenParseIsTheSameInstant) {
  // The last value is the final millisecond of 9999, the latest instant written with a four-digit
  // year.
  for (std::int64_t ms :
       {std::int64_t{0}, kJuly2, kJuly2 + 999, std::int64_t{-86'400'001}, std::int64_t{253402300799999}}) {
    EXPECT_EQ(parseIsoTimeMs(formatIsoTimeUtc(ms)), ms) << ms;
  }
}

}  // namespace
}  // namespace crestova
