/*
 * Converts between ISO 8601 texts and milliseconds since 1970-01-01 UTC. Parsing moves a cursor
 * through the text field by field and gives up at the first mismatch. A text with "Z" or an offset
 * is then worked out by calendar arithmetic alone, while one without goes through mktime and
 * depends on the machine's time zone. Formatting works in UTC only, and writes years in the same
 * two forms that parsing accepts.
 */
#include "track/iso_time.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace crestova {
namespace {

using Days = std::chrono::duration<std::int64_t, std::chrono::days::period>;

// std::chrono::year ends at 32767, but the Gregorian calendar repeats every 400 years (146097 days),
// so a far year is first moved by whole cycles.
constexpr std::int64_t kYearsPerCycle = 400;
constexpr Days kCycle{146'097};

std::int64_t floorDivide(std::int64_t a, std::int64_t b) {
  // C++ division rounds toward zero, so one is subtracted when the signs differ and there is a
  // remainder: -1 / 400 gives 0 and becomes -1.
  return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Days since 1970-01-01 of a proleptic Gregorian date; nothing for a day that does not exist.
std::optional<Days> daysSinceEpoch(std::int64_t year, int month, int day) {
  // Leaves a year from 0 to 399 with the same leap years: 2024 becomes 24 with 5 cycles, and -1
  // becomes 399 with -1 cycle.
  const std::int64_t cycles = floorDivide(year, kYearsPerCycle);
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(year - cycles * kYearsPerCycle)),
                                         std::chrono::month(static_cast<unsigned>(month)),
                                         std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return std::nullopt;
  return Days{std::chrono::sys_days(date).time_since_epoch()} + cycles * kCycle;
}

struct Civil {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

Civil civilFromDays(Days days) {
  // The remainder is 0 to 146096 days, which always falls in 1970 to 2369. Day -1 becomes
  // 2369-12-31 with -1 cycle, and so 1969-12-31.
  const std::int64_t cycles = floorDivide(days.count(), kCycle.count());
  const std::chrono::year_month_day date{
      std::chrono::sys_days(std::chrono::duration_cast<std::chrono::days>(days - cycles * kCycle))};
  return {static_cast<int>(date.year()) + cycles * kYearsPerCycle, static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day())};
}

// Reading position in a text. advance() checks nothing, so it may be called only after peek() has
// shown a character; that keeps pos_ within the text, which digits() relies on when it subtracts.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool done() const { return pos_ == text_.size(); }
  // The zero at the end matches none of the characters the parser looks for, so callers need no
  // separate end check.
  char peek() const { return done() ? '\0' : text_[pos_]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Exactly `count` decimal digits.
  std::optional<int> digits(int count) {
    if (text_.size() - pos_ < static_cast<std::size_t>(count)) return std::nullopt;
    int value = 0;
    for (int i = 0; i < count; ++i) {
      const char c = text_[pos_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    // Moved only on success, so a failed read leaves the position as it was.
    pos_ += count;
    return value;
  }
  bool isDigit() const { return peek() >= '0' && peek() <= '9'; }
  void advance() { ++pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<std::int64_t> localToEpochMs(std::int64_t year, int month, int day, int hour, int minute,
                                           int second) {
  std::tm tm{};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // let the zone rules decide
  // Cleared so that an error left by an earlier call is not taken for a failure of mktime.
  errno = 0;
  const std::time_t t = std::mktime(&tm);
  // -1 is also one second before the epoch: only errno tells a failure apart.
  if (t == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
  return static_cast<std::int64_t>(t) * 1000;
}

}  // namespace

std::optional<std::int64_t> parseIsoTimeMs(std::string_view text) {
  Cursor c(trim(text));

  std::int64_t year = 0;
  if (c.peek() == '+' || c.peek() == '-') {
    const bool negative = c.peek() == '-';
    c.advance();
    const auto high = c.digits(3);
    const auto low = c.digits(3);
    if (!high || !low) return std::nullopt;
    // A signed year has exactly six digits, read as two halves: "+012345" gives 12 * 1000 + 345 =
    // 12345.
    year = static_cast<std::int64_t>(*high) * 1000 + *low;
    if (negative) {
      if (year == 0) return std::nullopt;  // "-000000" is not a year
      year = -year;
    }
  } else {
    const auto y = c.digits(4);
    if (!y) return std::nullopt;
    year = *y;
  }
  if (!c.take('-')) return std::nullopt;
  const auto month = c.digits(2);
  if (!month || *month < 1 || *month > 12) return std::nullopt;
  if (!c.take('-')) return std::nullopt;
  const auto day = c.digits(2);
  // Rejects days the month does not have, such as 2023-02-29. The month was checked above, before
  // it is used here.
  const auto days = day ? daysSinceEpoch(year, *month, *day) : std::nullopt;
  if (!days) return std::nullopt;

  int hour = 0, minute = 0, second = 0, millis = 0;
  bool hasTime = false;
  // The time is optional; a date alone keeps zeros and is read as local midnight.
  if (c.peek() == 'T' || c.peek() == 't' || c.peek() == ' ') {
    c.advance();
    hasTime = true;
    const auto h = c.digits(2);
    if (!h || !c.take(':')) return std::nullopt;
    const auto m = c.digits(2);
    if (!m) return std::nullopt;
    hour = *h;
    minute = *m;
    if (c.take(':')) {
      const auto s = c.digits(2);
      if (!s) return std::nullopt;
      second = *s;
      if (c.take('.') || c.take(',')) {
        if (!c.isDigit()) return std::nullopt;
        int scale = 100;
        while (c.isDigit()) {
          // Digits past the third are consumed but add nothing, since scale has reached 0: ".5"
          // gives 500 and ".1239" gives 123, cut off rather than rounded.
          millis += (c.peek() - '0') * scale;
          scale /= 10;
          c.advance();
        }
      }
    }
    if (minute > 59 || second > 59) return std::nullopt;
    // 24:00 is the end of the day and nothing past it.
    if (hour > 24 || (hour == 24 && (minute != 0 || second != 0 || millis != 0))) return std::nullopt;
  }

  std::optional<std::int64_t> offsetMinutes;
  // A zone is recognised only after a time; in "2024-05-01Z" the "Z" stays unread and the end
  // check refuses the text.
  if (hasTime && (c.peek() == 'Z' || c.peek() == 'z')) {
    c.advance();
    offsetMinutes = 0;
  } else if (hasTime && (c.peek() == '+' || c.peek() == '-')) {
    const int sign = c.peek() == '-' ? -1 : 1;
    c.advance();
    const auto oh = c.digits(2);
    if (!oh || *oh > 23) return std::nullopt;
    int om = 0;
    // The offset's minutes may follow a colon, follow directly or be absent: "+05:30", "+0530" and
    // "+05" are all accepted.
    if (c.take(':')) {
      const auto m = c.digits(2);
      if (!m) return std::nullopt;
      om = *m;
    } else if (c.isDigit()) {
      const auto m = c.digits(2);
      if (!m) return std::nullopt;
      om = *m;
    }
    if (om > 59) return std::nullopt;
    offsetMinutes = sign * (*oh * 60 + om);
  }
  if (!c.done()) return std::nullopt;

  if (offsetMinutes) {
    using namespace std::chrono;
    // The offset is subtracted to reach UTC: 10:00+02:00 becomes 0 - 120 minutes after 10:00,
    // which is 08:00. Hour 24 simply carries into the next day.
    const milliseconds ms =
        *days + hours(hour) + minutes(minute - *offsetMinutes) + seconds(second) + milliseconds(millis);
    return ms.count();
  }
  // Local time: mktime rolls 24:00 over into the next day by itself.
  const auto local = localToEpochMs(year, *month, *day, hour, minute, second);
  if (!local) return std::nullopt;
  return *local + millis;
}

namespace {

// With the milliseconds always, or only when they are not zero.
std::string formatUtc(std::int64_t epochMs, bool alwaysMillis) {
  const std::chrono::milliseconds ms{epochMs};
  // Rounding down keeps the time of day from going negative before 1970: -1 ms is day -1 at
  // 23:59:59.999.
  const Days days = std::chrono::floor<Days>(ms);
  const Civil date = civilFromDays(days);
  const std::chrono::hh_mm_ss clock{ms - days};
  const int millis = static_cast<int>(clock.subseconds().count());
  char buffer[64];
  // Outside 0 to 9999 the year gets a sign and at least six digits, the width of 7 including the
  // sign: 12345 is written "+012345".
  const char* yearFormat = date.year >= 0 && date.year <= 9999 ? "%04lld" : "%+07lld";
  int n = std::snprintf(buffer, sizeof buffer, yearFormat, static_cast<long long>(date.year));
  n += std::snprintf(buffer + n, sizeof buffer - n, "-%02u-%02uT%02d:%02d:%02d", date.month, date.day,
                     static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                     static_cast<int>(clock.seconds().count()));
  if (millis != 0 || alwaysMillis) n += std::snprintf(buffer + n, sizeof buffer - n, ".%03d", millis);
  std::snprintf(buffer + n, sizeof buffer - n, "Z");
  return buffer;
}

}  // namespace

std::string formatIsoTimeUtc(std::int64_t epochMs) { return formatUtc(epochMs, false); }

std::string formatIsoTimeUtcMillis(std::int64_t epochMs) { return formatUtc(epochMs, true); }

}  // namespace crestova
