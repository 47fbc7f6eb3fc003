#include "profile/sun_markers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/profile/profile_tracks.h"
#include "core/profile/time_zone.h"
#include "profile/sun_times.h"
#include "track/iso_time.h"
#include "track/track_stats.h"

namespace crestova {
namespace {

using testing::ScopedTimeZone;

std::int64_t local(const std::string& text) { return parseIsoTimeMs(text).value_or(0); }

// An 80 km walk eastwards from Munich in 800 segments.
Track munichWalk() { return testing::straightTrack(801, 80000, nullptr, 11.5820, 48.1351); }

struct SeasonCase {
  const char* season;
  const char* departure;
  const char* sunrise;  // NOAA Solar Calculator, Munich
};

// A walk at 4 km/h leaving two hours before sunrise meets the sunrise 8 km out, whatever the month.
TEST(SunMarkersTest, SunriseOnTheWayInDecemberAsInJune) {
  ScopedTimeZone zone(testing::kCentralEuropeZone);
  const Track track = munichWalk();
  const auto cum = cumulativeDistances(track.coordinates);
  const SeasonCase cases[] = {
      {"December", "2024-12-10T05:53", "2024-12-10T07:53"},
      {"June", "2024-06-10T03:14", "2024-06-10T05:14"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.season);
    const auto marks = computeSunMarkers(track.coordinates, cum, std::string(c.departure), 4.0);
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].kind, SunMarker::Kind::Sunrise);
    EXPECT_LE(std::fabs(static_cast<double>(marks[0].atMs - local(c.sunrise))), 2 * 60000.0);
    // Where the walker is at that instant.
    const double walked = static_cast<double>(marks[0].atMs - local(c.departure)) / 3600000.0 * 4000.0;
    EXPECT_NEAR(marks[0].cumDist, walked, 1.0);
    EXPECT_NEAR(marks[0].cumDist, 8000.0, 200.0);
    // Each mark is the sun of the walker's own position on its segment: the sunset, 50 km further
    // east, comes a few minutes before Munich's.
    EXPECT_EQ(marks[1].kind, SunMarker::Kind::Sunset);
    for (const auto& mark : marks) {
      const auto& at = track.coordinates[static_cast<std::size_t>(mark.cumDist / 100.0)];
      const auto there = sunTimesAt(at.lat, at.lon, local(c.departure));
      ASSERT_TRUE(there);
      EXPECT_EQ(mark.atMs, mark.kind == SunMarker::Kind::Sunrise ? there->sunriseMs : there->sunsetMs);
    }
  }
}

TEST(SunMarkersTest, AMultiDayWalkMeetsEverySunriseAndSunsetInOrder) {
  ScopedTimeZone zone(testing::kCentralEuropeZone);
  // 150 km at 2 km/h: 75 hours from Monday 06:00, three sunsets and three sunrises.
  const Track track = testing::straightTrack(3001, 150000, nullptr, 11.5820, 48.1351);
  const auto cum = cumulativeDistances(track.coordinates);
  const auto marks = computeSunMarkers(track.coordinates, cum, std::string("2024-06-10T06:00"), 2.0);
  ASSERT_EQ(marks.size(), 6u);
  for (std::size_t i = 0; i < marks.size(); ++i) {
    EXPECT_EQ(marks[i].kind, i % 2 == 0 ? SunMarker::Kind::Sunset : SunMarker::Kind::Sunrise) << i;
    if (i > 0) {
      EXPECT_GT(marks[i].cumDist, marks[i - 1].cumDist);
    }
  }
}

TEST(SunMarkersTest, NoMarksInPolarNightOrMidnightSun) {
  ScopedTimeZone zone(testing::kCentralEuropeZone);
  // Round Tromsø for two days at walking speed.
  const Track track = testing::straightTrack(201, 96000, nullptr, 18.9553, 69.6492);
  const auto cum = cumulativeDistances(track.coordinates);
  EXPECT_TRUE(computeSunMarkers(track.coordinates, cum, std::string("2024-12-20T00:00"), 2.0).empty());
  EXPECT_TRUE(computeSunMarkers(track.coordinates, cum, std::string("2024-06-20T00:00"), 2.0).empty());
  // The same walk in March sees the sun rise and set.
  EXPECT_FALSE(computeSunMarkers(track.coordinates, cum, std::string("2024-03-20T00:00"), 2.0).empty());
}

TEST(SunMarkersTest, NothingWithoutATrackASpeedOrADeparture) {
  ScopedTimeZone zone(testing::kCentralEuropeZone);
  const Track track = munichWalk();
  const auto cum = cumulativeDistances(track.coordinates);
  const std::string departure = "2024-12-10T05:53";
  EXPECT_TRUE(computeSunMarkers({track.coordinates[0]}, {0.0}, departure, 4.0).empty());
  EXPECT_TRUE(computeSunMarkers(track.coordinates, cum, departure, 0.0).empty());
  EXPECT_TRUE(computeSunMarkers(track.coordinates, cum, departure, -4.0).empty());
  EXPECT_TRUE(computeSunMarkers(track.coordinates, cum, departure, std::nan("")).empty());
  EXPECT_TRUE(computeSunMarkers(track.coordinates, cum, std::string("tomorrow"), 4.0).empty());
  // Below 1 km/h the walker still moves at 1 km/h: after 2 hours 2 km out.
  const auto slow = computeSunMarkers(track.coordinates, cum, departure, 0.2);
  ASSERT_FALSE(slow.empty());
  EXPECT_NEAR(slow[0].cumDist, 2000.0, 50.0);
}

TEST(SunMarkersTest, LabelShowsTheLocalClockTime) {
  ScopedTimeZone zone(testing::kCentralEuropeZone);
  EXPECT_EQ(sunMarkerLabel({SunMarker::Kind::Sunrise, 0.0, local("2024-12-10T07:53:59")}), "\u2191 07:53");
  EXPECT_EQ(sunMarkerLabel({SunMarker::Kind::Sunset, 0.0, local("2024-06-10T21:05")}), "\u2193 21:05");
}

}  // namespace
}  // namespace crestova
