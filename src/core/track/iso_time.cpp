#include "track/iso_time.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace crestova {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

bool isLeap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(std::int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  std::int64_t year;
  int month;
  int day;
};

Civil civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool done() const { return pos_ == text_.size(); }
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
  if (!day || *day < 1 || *day > daysInMonth(year, *month)) return std::nullopt;

  int hour = 0, minute = 0, second = 0, millis = 0;
  bool hasTime = false;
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
  if (hasTime && (c.peek() == 'Z' || c.peek() == 'z')) {
    c.advance();
    offsetMinutes = 0;
  } else if (hasTime && (c.peek() == '+' || c.peek() == '-')) {
    const int sign = c.peek() == '-' ? -1 : 1;
    c.advance();
    const auto oh = c.digits(2);
    if (!oh || *oh > 23) return std::nullopt;
    int om = 0;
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
    const std::int64_t days = daysFromCivil(year, *month, *day);
    const std::int64_t ms =
        days * kMsPerDay + ((static_cast<std::int64_t>(hour) * 60 + minute) * 60 + second) * 1000 + millis;
    return ms - *offsetMinutes * 60'000;
  }
  // Local time: mktime rolls 24:00 over into the next day by itself.
  const auto local = localToEpochMs(year, *month, *day, hour, minute, second);
  if (!local) return std::nullopt;
  return *local + millis;
}

std::string formatIsoTimeUtc(std::int64_t epochMs) {
  std::int64_t days = epochMs / kMsPerDay;
  std::int64_t rest = epochMs % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --days;
  }
  const Civil date = civilFromDays(days);
  const int millis = static_cast<int>(rest % 1000);
  const int totalSeconds = static_cast<int>(rest / 1000);
  char buffer[64];
  const char* yearFormat = date.year >= 0 && date.year <= 9999 ? "%04lld" : "%+07lld";
  int n = std::snprintf(buffer, sizeof buffer, yearFormat, static_cast<long long>(date.year));
  n += std::snprintf(buffer + n, sizeof buffer - n, "-%02d-%02dT%02d:%02d:%02d", date.month, date.day,
                     totalSeconds / 3600, totalSeconds / 60 % 60, totalSeconds % 60);
  if (millis != 0) n += std::snprintf(buffer + n, sizeof buffer - n, ".%03d", millis);
  std::snprintf(buffer + n, sizeof buffer - n, "Z");
  return buffer;
}

}  // namespace crestova
