#pragma once
// A day of the Gregorian calendar, as the user's clock shows it (no time zone of its own).

#include <string_view>

namespace crestova::i18n {

class CalendarDate {
 public:
  // Throws std::invalid_argument for a day that does not exist (2023-02-29, month 13, day 0).
  CalendarDate(int year, int month, int day);

  int year() const { return year_; }
  int month() const { return month_; }  // 1 = January
  int day() const { return day_; }
  int weekday() const;  // 0 = Sunday … 6 = Saturday

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;

 private:
  int year_;
  int month_;
  int day_;
};

}  // namespace crestova::i18n
