#include "i18n/formats.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "i18n/translate.h"

namespace crestova::i18n {

namespace {

// The shortest decimal digits that read back as value, and the position of the decimal point
// relative to them: 1234.5 -> {"12345", 4}, 0.05 -> {"5", -1}.
struct ShortestDecimal {
  std::string digits;
  int pointPosition;
};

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

// Adds one unit to the last digit of a string of decimal digits; may lengthen it ("99" -> "100").
void incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

std::string twoDigits(double value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", static_cast<int>(value));
  return buffer;
}

std::string whole(double value) { return fixedNumber(value, 0); }

bool isNonNegativeFinite(double value) { return std::isfinite(value) && value >= 0; }

// Whole hours, minutes of the hour and seconds of the minute, all truncated.
struct Clock {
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

std::string plainNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  const auto [digits, n] = shortestDecimal(std::fabs(value));
  const int k = static_cast<int>(digits.size());
  std::string out = value < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    out += digits + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += (n - 1 >= 0 ? "e+" : "e-") + std::to_string(std::abs(n - 1));
  }
  return out;
}

std::string fixedNumber(double value, int decimals) {
  if (!std::isfinite(value)) return plainNumber(value);
  decimals = std::max(0, std::min(decimals, 100));
  const double magnitude = std::fabs(value);
  // Print enough digits to hold the exact binary value, so that a tie is seen as a tie.
  int exponent = 0;
  std::frexp(magnitude, &exponent);
  const int exactDigits = std::min(1100, std::max(decimals + 1, 53 - exponent));
  std::vector<char> buffer(static_cast<std::size_t>(exactDigits) + 330);
  std::snprintf(buffer.data(), buffer.size(), "%.*f", exactDigits, magnitude);
  std::string text(buffer.data());
  const std::size_t point = text.find('.');
  std::string digits = text.substr(0, point) + text.substr(point + 1, static_cast<std::size_t>(decimals));
  if (text[point + 1 + static_cast<std::size_t>(decimals)] >= '5') incrementDigits(digits);
  const std::size_t integerLength = digits.size() - static_cast<std::size_t>(decimals);
  std::string out = digits.substr(0, integerLength);
  if (decimals > 0) out += "." + digits.substr(integerLength);
  const bool isZero = out.find_first_not_of("0.") == std::string::npos;
  return (value < 0 && !isZero ? "-" : "") + out;
}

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
  if (c.hours > 0) return whole(c.hours) + "h" + twoDigits(c.minutes);
  return whole(c.minutes) + "min " + twoDigits(c.seconds) + "s";
}

std::string formatMeters(std::optional<double> meters) {
  if (!meters || !std::isfinite(*meters)) return std::string(kMissingValue);
  return plainNumber(roundHalfUp(*meters)) + " m";
}

std::string formatClock(double seconds) {
  if (!isNonNegativeFinite(seconds)) return std::string(kMissingValue);
  const Clock c = split(seconds);
  if (seconds < 60) return whole(c.seconds) + " " + unit("time.seconds_short");
  if (seconds < 3600) return whole(c.minutes) + unit("time.minutes_short") + twoDigits(c.seconds);
  return whole(c.hours) + unit("time.hours_short") + twoDigits(c.minutes);
}

std::string formatWalkingTime(double seconds) {
  if (!isNonNegativeFinite(seconds)) return std::string(kMissingValue);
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
  return fixedNumber(seconds, 1) + " s";
}

std::string formatKm(double meters) {
  if (!std::isfinite(meters)) return std::string(kMissingValue);
  const double km = meters / 1000;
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
  return prefix + fixedNumber(*meters / 1000, 1) + " k" + unit("distance.meters");
}

std::string formatTypicalDays(double days) {
  if (std::isnan(days)) return std::string(kMissingValue);
  if (days <= 1) return translate("misc.duration_one_day");
  if (days < 30) return translate("misc.duration_days", {{"n", plainNumber(days)}});
  if (days < 365) return translate("misc.duration_weeks_approx", {{"n", plainNumber(roundHalfUp(days / 7))}});
  if (std::isinf(days)) return std::string(kMissingValue);
  return translate("misc.duration_months_approx", {{"n", plainNumber(roundHalfUp(days / 30))}});
}

std::string formatNumber(double value, const RegionalFormat& region) {
  if (!std::isfinite(value)) return std::string(kMissingValue);
  // At most three decimals, halves away from zero, trailing zeros dropped, like the platform's
  // default number format.
  constexpr int kMaxDecimals = 3;
  std::string integer = "0";
  std::string fraction;
  if (value != 0) {
    auto [digits, point] = shortestDecimal(std::fabs(value));
    // Pad so that the digits cover the integer part and kMaxDecimals + 1 decimals.
    if (point <= 0) {
      digits.insert(0, static_cast<std::size_t>(1 - point), '0');
      point = 1;
    }
    const std::size_t keep = static_cast<std::size_t>(point + kMaxDecimals);
    if (digits.size() < keep + 1) digits.append(keep + 1 - digits.size(), '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) incrementDigits(digits);
    const std::size_t integerLength = digits.size() - kMaxDecimals;
    integer = digits.substr(0, integerLength);
    fraction = digits.substr(integerLength);
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    fraction.erase(fraction.find_last_not_of('0') + 1);
  }
  const std::size_t groupFrom = 3 + static_cast<std::size_t>(region.minimumGroupingDigits);
  if (integer.size() >= groupFrom) {
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
      if (i > 0 && (integer.size() - i) % 3 == 0) grouped += region.groupSeparator;
      grouped += integer[i];
    }
    integer = grouped;
  }
  std::string out = std::signbit(value) ? region.minusSign : "";
  out += integer;
  if (!fraction.empty()) out += region.decimalSeparator + fraction;
  return out;
}

std::string formatSpeed(double kmh, const RegionalFormat& region) {
  if (!std::isfinite(kmh)) return std::string(kMissingValue);
  return formatNumber(kmh, region) + " km/h";
}

std::string formatStageDate(const CalendarDate& date, const RegionalFormat& region) {
  std::string out;
  const std::string_view pattern = region.dayMonthPattern;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const auto token = [&](std::string_view t) { return pattern.substr(i, t.size()) == t; };
    if (token("{d}")) {
      out += twoDigits(date.day());
      i += 3;
    } else if (token("{MMM}")) {
      out += region.months[date.month() - 1];
      i += 5;
    } else if (token("{MM}")) {
      out += twoDigits(date.month());
      i += 4;
    } else if (token("{M}")) {
      out += std::to_string(date.month());
      i += 3;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

std::string formatWeekday(const CalendarDate& date, const RegionalFormat& region) {
  return region.weekdays[date.weekday()];
}

std::string formatDayMonth(const CalendarDate& date) {
  return twoDigits(date.day()) + "/" + twoDigits(date.month());
}

}  // namespace crestova::i18n
