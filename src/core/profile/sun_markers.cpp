/*
 * Goes along the track segment by segment, turns distances into instants at a steady speed and
 * marks where a sunrise or sunset falls within a segment's time span. The sun times are those of
 * the segment's first point, on the local day its start falls in; LocalDays supplies that day's
 * noon and sun position.
 */
#include "profile/sun_markers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>

#include "profile/sun_times.h"
#include "track/iso_time.h"

namespace crestova {
namespace {

// Local days repeat for thousands of segments in a row: their noon and the sun's position at that
// noon are worked out once per day.
class LocalDays {
 public:
  struct Day {
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;  // start of the next local day
    std::int64_t noonMs = 0;
    SolarPosition sun;
  };

  const Day& dayOf(std::int64_t instantMs) {
    if (day_ && instantMs >= day_->startMs && instantMs < day_->endMs) return *day_;
    const std::time_t seconds = static_cast<std::time_t>(std::floor(static_cast<double>(instantMs) / 1000.0));
    std::tm tm{};
    localtime_r(&seconds, &tm);
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    // Midnight may differ from the instant in daylight saving, so mktime decides.
    tm.tm_isdst = -1;
    // Copied before mktime normalises tm. A 32nd of January becomes 1 February, and days of 23 or
    // 25 hours get their true end.
    std::tm next = tm;
    next.tm_mday += 1;
    Day day;
    day.startMs = static_cast<std::int64_t>(std::mktime(&tm)) * 1000;
    day.endMs = static_cast<std::int64_t>(std::mktime(&next)) * 1000;
    day.noonMs = localNoonMs(instantMs);
    day.sun = solarPosition(day.noonMs);
    // A zone whose midnight is skipped or doubled can give a range that misses the instant: then
    // answer for this instant without remembering the range.
    if (!(instantMs >= day.startMs && instantMs < day.endMs)) {
      // An empty range fails the test at the top, so the next call works the day out again.
      day.startMs = day.endMs = instantMs;
    }
    day_ = day;
    return *day_;
  }

 private:
  std::optional<Day> day_;
};

}  // namespace

std::vector<SunMarker> computeSunMarkers(const std::vector<Position>& points, const std::vector<double>& cum,
                                         std::int64_t departureMs, double speedKmh) {
  std::vector<SunMarker> marks;
  // The negated comparison turns away a NaN speed too.
  if (points.size() < 2 || !(speedKmh > 0.0)) return marks;
  const std::size_t n = std::min(points.size(), cum.size());
  // 3.6 km/h is 0.001 m per millisecond.
  const double metresPerMs = std::max(1.0, speedKmh) * 1000.0 / 3600.0 / 1000.0;
  const double departure = static_cast<double>(departureMs);
  LocalDays days;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double start = departure + cum[i] / metresPerMs;
    const double end = departure + cum[i + 1] / metresPerMs;
    // Repeated points take no time; skipping them also keeps the interpolation below from dividing
    // by zero.
    if (!(end > start)) continue;
    const auto& day = days.dayOf(static_cast<std::int64_t>(std::floor(start)));
    const auto times = sunTimesForNoon(points[i].lat, points[i].lon, day.noonMs, day.sun);
    if (!times) continue;
    const double length = cum[i + 1] - cum[i];
    const auto addIfInside = [&](SunMarker::Kind kind, std::int64_t at) {
      const double t = static_cast<double>(at);
      // Open at the start and closed at the end, so one instant on a shared point cannot count for
      // both segments.
      if (t > start && t <= end) {
        // An instant a quarter of the way through a segment from 1000 to 1200 m lands at 1050.
        marks.push_back(SunMarker{kind, cum[i] + (t - start) / (end - start) * length, at});
      }
    };
    addIfInside(SunMarker::Kind::Sunrise, times->sunriseMs);
    addIfInside(SunMarker::Kind::Sunset, times->sunsetMs);
  }
  return marks;
}

std::vector<SunMarker> computeSunMarkers(const std::vector<Position>& points, const std::vector<double>& cum,
                                         std::string_view departureLocal, double speedKmh) {
  const auto departure = parseIsoTimeMs(departureLocal);
  if (!departure) return {};
  return computeSunMarkers(points, cum, *departure, speedKmh);
}

std::string sunMarkerLabel(const SunMarker& mark) {
  // floor keeps instants before 1970 in their own second; a cast alone rounds towards zero.
  const std::time_t seconds = static_cast<std::time_t>(std::floor(static_cast<double>(mark.atMs) / 1000.0));
  std::tm tm{};
  localtime_r(&seconds, &tm);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:%02d", tm.tm_hour, tm.tm_min);
  return std::string(mark.kind == SunMarker::Kind::Sunrise ? "\u2191 " : "\u2193 ") + clock;
}

}  // namespace crestova
