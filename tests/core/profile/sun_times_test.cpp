#include "profile/sun_times.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/profile/time_zone.h"
#include "profile/solar_position.h"
#include "track/iso_time.h"

namespace crestova {
namespace {

using testing::ScopedTimeZone;

std::int64_t local(const std::string& text) {
  const auto ms = parseIsoTimeMs(text);
  EXPECT_TRUE(ms) << text;
  return ms.value_or(0);
}

double minutesBetween(std::int64_t a, std::int64_t b) {
  return std::fabs(static_cast<double>(a - b)) / 60000.0;
}

struct AlmanacCase {
  const char* place;
  double lat;
  double lon;
  const char* zone;
  const char* date;
  const char* sunrise;  // local clock time as published
  const char* sunset;   // may fall on the next local day
};

// Published times of the NOAA Solar Calculator (rounded to the minute).
const AlmanacCase kAlmanac[] = {
    {"London, 2024-06-21", 51.5074, -0.1278, testing::kLondonZone, "2024-06-21", "2024-06-21T04:43",
     "2024-06-21T21:22"},
    {"London, 2024-12-21", 51.5074, -0.1278, testing::kLondonZone, "2024-12-21", "2024-12-21T08:04",
     "2024-12-21T15:54"},
    {"New York, 2024-06-20", 40.7128, -74.0060, testing::kNewYorkZone, "2024-06-20", "2024-06-20T05:25",
     "2024-06-20T20:31"},
    {"Denver, 2024-12-21", 39.7392, -104.9903, testing::kDenverZone, "2024-12-21", "2024-12-21T07:18",
     "2024-12-21T16:39"},
    {"Sydney, 2024-12-21", -33.8688, 151.2093, testing::kSydneyZone, "2024-12-21", "2024-12-21T05:41",
     "2024-12-21T20:06"},
    {"Tokyo, 2024-03-20", 35.6762, 139.6503, testing::kTokyoZone, "2024-03-20", "2024-03-20T05:45",
     "2024-03-20T17:53"},
    {"Reykjavik, 2024-06-21", 64.1466, -21.9426, "GMT0", "2024-06-21", "2024-06-21T02:55",
     "2024-06-22T00:04"},
};

TEST(SunTimesTest, MatchesPublishedAlmanacTimesWithinTwoMinutes) {
  for (const auto& c : kAlmanac) {
    SCOPED_TRACE(c.place);
    ScopedTimeZone zone(c.zone);
    // Any instant of the local day gives that day's times.
    for (const char* clock : {"T00:00", "T09:30", "T23:59"}) {
      const auto times = sunTimesAt(c.lat, c.lon, local(std::string(c.date) + clock));
      ASSERT_TRUE(times) << clock;
      EXPECT_LE(minutesBetween(times->sunriseMs, local(c.sunrise)), 2.0) << clock;
      EXPECT_LE(minutesBetween(times->sunsetMs, local(c.sunset)), 2.0) << clock;
    }
  }
}

TEST(SunTimesTest, PolarDayAndPolarNightHaveNoSunriseOrSunset) {
  ScopedTimeZone zone(testing::kCentralEuropeZone);
  // Tromsø: midnight sun in June, polar night in December; the South Pole station the other way round.
  EXPECT_FALSE(sunTimesAt(69.6492, 18.9553, local("2024-06-21T12:00")));
  EXPECT_FALSE(sunTimesAt(69.6492, 18.9553, local("2024-12-21T12:00")));
  EXPECT_FALSE(sunTimesAt(-89.99, 0.0, local("2024-06-21T12:00")));
  EXPECT_FALSE(sunTimesAt(90.0, 0.0, local("2024-03-01T12:00")));
  // The same town has both in spring.
  EXPECT_TRUE(sunTimesAt(69.6492, 18.9553, local("2024-03-20T12:00")));
}

TEST(SunTimesTest, DayIsTheLocalCalendarDayNotTheUtcDay) {
  // 00:30 on 10 December in Sydney is still 9 December in UTC: the answer is for the 10th.
  ScopedTimeZone zone(testing::kSydneyZone);
  const auto early = sunTimesAt(-33.8688, 151.2093, local("2024-12-10T00:30"));
  const auto late = sunTimesAt(-33.8688, 151.2093, local("2024-12-10T23:30"));
  ASSERT_TRUE(early && late);
  EXPECT_EQ(early->sunriseMs, late->sunriseMs);
  EXPECT_GT(early->sunriseMs, local("2024-12-10T05:00"));
  EXPECT_LT(early->sunriseMs, local("2024-12-10T06:00"));
}

TEST(SolarPositionTest, DeclinationAndEquationOfTimeAtKnownDates) {
  struct Case {
    const char* when;
    double declination;
    double equationOfTime;
  };
  // Almanac values at 12:00 UTC (NOAA); the low-precision formulas hold them to about 0.05° and 0.3 min.
  const Case cases[] = {
      {"2024-06-20T12:00Z", 23.44, -1.7},  {"2024-12-21T12:00Z", -23.44, 1.7},
      {"2024-02-11T12:00Z", -14.1, -14.2}, {"2024-11-03T12:00Z", -15.3, 16.5},
      {"2024-03-20T12:00Z", 0.15, -7.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    const auto pos = solarPosition(local(c.when));
    EXPECT_NEAR(pos.declinationDeg, c.declination, 0.3);
    EXPECT_NEAR(pos.equationOfTimeMinutes, c.equationOfTime, 0.5);
  }
}

}  // namespace
}  // namespace crestova
