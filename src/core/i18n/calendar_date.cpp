/*
 * Rejects impossible days on construction, so that weekday() can count days from the stored year,
 * month and day without checking them again.
 */
#include "i18n/calendar_date.h"

#include <stdexcept>
#include <string>

namespace crestova::i18n {

namespace {

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

CalendarDate::CalendarDate(int year, int month, int day) : year_(year), month_(month), day_(day) {
  // The month is tested first because daysInMonth indexes its table with it unchecked.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
    throw std::invalid_argument("no such day: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                                std::to_string(day));
  }
}

int CalendarDate::weekday() const {
  // Days since 1970-01-01 (a Thursday), by the civil-from-days inverse of H. Hinnant.
  const int y = month_ <= 2 ? year_ - 1 : year_;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  // March becomes 0 and February 11, so a leap day falls at the end of the counted year:
  // 2024-03-01 gives doy 0, doe 8766, days 19783, and 19787 % 7 = 5, a Friday.
  const int mp = (month_ + 9) % 12;
  const int doy = (153 * mp + 2) / 5 + day_ - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  // The remainder takes the sign of days, so a date before 1970 can give a negative one, which the
  // return shifts into 0 to 6.
  const long long w = (days + 4) % 7;
  return static_cast<int>(w < 0 ? w + 7 : w);
}

}  // namespace crestova::i18n
