/*
 * Turns distances, durations, gains, dates and plain numbers into display texts. Most formatters
 * first send non-finite input to the missing-value dash, then choose a unit by size and build the
 * number with plainNumber or fixedNumber. Durations are cut into whole parts by split(), except
 * walking times, which are rounded to the minute first. Unit words come from translate() where
 * they follow the interface language, while the functions that take a RegionalFormat leave digits
 * and names to it.
 */
#include "i18n/formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "codec/fixed_decimal.h"
#include "i18n/translate.h"

namespace crestova::i18n {

namespace {

// The shortest decimal digits that read back as value, and the position of the decimal point
// relative to them: 1234.5 -> {"12345", 4}, 0.05 -> {"5", -1}.
struct ShortestDecimal {
  std::string digits;
  int pointPosition;
};

// Takes the scientific form apart: 1234.5 is written "1.2345e+03", so the digits are 12345 and the
// point position is 3 + 1 = 4. The magnitude must be finite and not negative, since a sign would
// end up among the digits.
ShortestDecimal shortestDecimal(double magnitude) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t e = text.find('e');
  ShortestDecimal out;
  for (const char c : text.substr(0, e)) {
    if (c != '.') out.digits.push_back(c);
  }
  out.pointPosition = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  return out;
}

// Pads to two digits and drops any fraction. Callers pass values from 0 to 59, or a day or month,
// so the cast to int cannot overflow.
std::string twoDigits(double value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(value));
  return buffer;
}

std::string whole(double value) { return fixedNumber(value, 0); }

bool isNonNegativeFinite(double value) { return std::isfinite(value) && value >= 0; }

// Whole hours, minutes of the hour and seconds of the minute, all truncated.
struct Clock {
  // Kept as doubles because the hours of a very long duration may not fit an int.
  double hours;
  double minutes;
  double seconds;
};

Clock split(double seconds) {
  return {std::floor(seconds / 3600), std::floor(std::fmod(seconds, 3600) / 60),
          std::floor(std::fmod(seconds, 60))};
}

std::string unit(std::string_view key) { return translate(key); }

}  // namespace

// NaN, the infinities and zero are answered first, as they have no usable digits and exponent;
// negative zero also gives "0". The sign is written separately, so shortestDecimal sees only the
// magnitude.
std::string plainNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  const auto [digits, n] = shortestDecimal(std::fabs(value));
  const int k = static_cast<int>(digits.size());
  std::string out = value < 0 ? "-" : "";
  // A whole number of up to 21 digits is padded with zeros: 1200 has digits "12" and n = 4, so two
  // zeros follow.
  if (k <= n && n <= 21) {
    out += digits + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    // The point falls inside the digits: "12345" with n = 4 gives "1234.5".
    out += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    // Small fractions get -n zeros after the point: 0.05 has n = -1 and gives "0.05".
    out += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  } else {
    // Very large and very small values use an exponent without padding: 1e21 has n = 22 and gives
    // "1e+21", 1e-7 has n = -6 and gives "1e-7".
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
  }
  return out;
}

// The minus is removed only when no digit but 0 is left after rounding, so "-0.1" keeps it.
std::string fixedNumber(double value, int decimals) {
  std::string text = codec::fixedDecimal(value, decimals);
  // A display shows no "-0.0".
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

// Compares the fraction instead of flooring value + 0.5, because that sum can itself round up:
// 0.49999999999999994 + 0.5 is 1 in double arithmetic, while this gives 0.
double roundHalfUp(double value) {
  const double down = std::floor(value);
  return value - down >= 0.5 ? down + 1 : down;
}

std::string formatStatDistance(double meters) {
  if (!std::isfinite(meters)) return std::string(kMissingValue);
  if (meters < 1000) return fixedNumber(meters, 0) + " m";
  return fixedNumber(meters / 1000, 2) + " km";
}

std::string formatStatDuration(std::optional<double> seconds) {
  // A negative duration (times running backwards) has no sensible reading either.
  if (!seconds || !isNonNegativeFinite(*seconds)) return std::string(kMissingValue);
  const Clock c = split(*seconds);
  // 11100 seconds split into 3, 5 and 0 and read "3h05"; from one hour on, the seconds are
  // dropped.
  if (c.hours > 0) return whole(c.hours) + "h" + twoDigits(c.minutes);
  return whole(c.minutes) + "min " + twoDigits(c.seconds) + "s";
}

std::string formatMeters(std::optional<double> meters) {
  if (!meters || !std::isfinite(*meters)) return std::string(kMissingValue);
  // After the rounding the value is whole, so plainNumber adds no decimals; -0.4 becomes 0 and
  // shows no minus.
  return plainNumber(roundHalfUp(*meters)) + " m";
}

// Parts are truncated, so a running time never shows a second that has not passed: 59.9 gives 59
// seconds, and 245 gives 4 minutes 05.
std::string formatClock(double seconds) {
  if (!isNonNegativeFinite(seconds)) return std::string(kMissingValue);
  const Clock c = split(seconds);
  if (seconds < 60) return whole(c.seconds) + " " + unit("time.seconds_short");
  if (seconds < 3600) return whole(c.minutes) + unit("time.minutes_short") + twoDigits(c.seconds);
  return whole(c.hours) + unit("time.hours_short") + twoDigits(c.minutes);
}

std::string formatWalkingTime(double seconds) {
  if (!isNonNegativeFinite(seconds)) return std::string(kMissingValue);
  // Rounded to whole minutes before the hours are taken out, so the minutes never reach 60: 3599
  // seconds become 60 minutes and then 1 hour 00.
  const double totalMinutes = roundHalfUp(seconds / 60);
  const double hours = std::floor(totalMinutes / 60);
  const double minutes = totalMinutes - hours * 60;
  if (hours > 0) {
    return whole(hours) + " " + unit("time.hours_short") + " " + twoDigits(minutes) + " " +
           unit("time.minutes_short");
  }
  return whole(minutes) + " " + unit("time.minutes_short");
}

std::string formatTotalDuration(double seconds) {
  if (!isNonNegativeFinite(seconds)) return std::string(kMissingValue);
  const Clock c = split(seconds);
  if (c.hours > 0) {
    return whole(c.hours) + " " + unit("time.hours_short") + " " + twoDigits(c.minutes) + " " +
           unit("time.minutes_short");
  }
  if (c.minutes > 0) {
    return whole(c.minutes) + " " + unit("time.minutes_short") + " " + twoDigits(c.seconds) + " " +
           unit("time.seconds_short");
  }
  if (c.seconds >= 1) return whole(c.seconds) + " " + unit("time.seconds_short");
  // Below one second the whole part would be 0, so a tenth is shown instead.
  return fixedNumber(seconds, 1) + " s";
}

std::string formatKm(double meters) {
  if (!std::isfinite(meters)) return std::string(kMissingValue);
  const double km = meters / 1000;
  // One decimal below 10 km, none from there on: 8432 m gives 8.4 and 12345 m gives 12.
  const std::string number = km < 10 ? fixedNumber(km, 1) : plainNumber(roundHalfUp(km));
  return number + " " + unit("distance.km");
}

std::string formatElevation(double meters) {
  if (!std::isfinite(meters)) return std::string(kMissingValue);
  return plainNumber(roundHalfUp(meters)) + " " + unit("distance.meters");
}

std::optional<std::string> formatGain(std::optional<double> meters) {
  if (!meters || !std::isfinite(*meters) || *meters <= 0) return std::nullopt;
  const std::string prefix = unit("distance.gain_prefix");
  if (*meters < 1000) return prefix + plainNumber(roundHalfUp(*meters)) + " " + unit("distance.meters");
  // The "k" is put in front of the translated metre unit, so this relies on that text being a
  // symbol that accepts the prefix.
  return prefix + fixedNumber(*meters / 1000, 1) + " k" + unit("distance.meters");
}

std::string formatTypicalDays(double days) {
  // NaN fails the comparisons below and would otherwise reach the months text. Negative infinity
  // counts as one day, while positive infinity passes the three limits and is caught after them.
  if (std::isnan(days)) return std::string(kMissingValue);
  if (days <= 1) return translate("misc.duration_one_day");
  if (days < 30) return translate("misc.duration_days", {{"n", plainNumber(days)}});
  // 45 days / 7 is 6.43 and shows as 6 weeks; from 365 days on, months of 30 days are used, so 400
  // days show as 13.
  if (days < 365) return translate("misc.duration_weeks_approx", {{"n", plainNumber(roundHalfUp(days / 7))}});
  if (std::isinf(days)) return std::string(kMissingValue);
  return translate("misc.duration_months_approx", {{"n", plainNumber(roundHalfUp(days / 30))}});
}

std::string formatNumber(double value, const RegionalFormat& region) {
  if (!std::isfinite(value)) return std::string(kMissingValue);
  return region.number(value);
}

std::string formatSpeed(double kmh, const RegionalFormat& region) {
  // Tested here as well as in formatNumber, so that a missing speed shows the dash without a unit.
  if (!std::isfinite(kmh)) return std::string(kMissingValue);
  return formatNumber(kmh, region) + " km/h";
}

std::string formatStageDate(const CalendarDate& date, const RegionalFormat& region) {
  return region.dayMonth(date);
}

std::string formatWeekday(const CalendarDate& date, const RegionalFormat& region) {
  return region.weekday(date);
}

std::string formatDayMonth(const CalendarDate& date) {
  // Day before month whatever the region.
  return twoDigits(date.day()) + "/" + twoDigits(date.month());
}

}  // namespace crestova::i18n
