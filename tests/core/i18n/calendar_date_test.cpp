/*
 * Checks that CalendarDate refuses impossible dates when constructed and computes the weekday of
 * valid ones.
 */
#include "i18n/calendar_date.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

namespace crestova::i18n {
namespace {

TEST(CalendarDateTest, RejectsDaysThatDoNotExist) {
  const std::tuple<int, int, int> bad[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 0, 1},
                                           {2024, 13, 1}, {2024, 1, 0},  {2024, 1, 32}, {2024, -1, 5}};
  for (const auto& [y, m, d] : bad) {
    EXPECT_THROW(CalendarDate(y, m, d), std::invalid_argument) << y << "-" << m << "-" << d;
  }
  // 2000 is a leap year because 400 divides it; 1900, in the list above, is not.
  EXPECT_NO_THROW(CalendarDate(2024, 2, 29));
  EXPECT_NO_THROW(CalendarDate(2000, 2, 29));
}

TEST(CalendarDateTest, Weekday) {
  const std::tuple<int, int, int, int> cases[] = {
      {1970, 1, 1, 4}, {1969, 12, 31, 3}, {2000, 1, 1, 6}, {2024, 2, 29, 4},
      {2024, 6, 5, 3}, {2024, 1, 7, 0},   {1900, 3, 1, 4}, {2100, 12, 31, 5},
  };
  // Weekdays count from Sunday as 0. Dates before 1970 must stay in range too: 1969-12-31 is a
  // Wednesday, 3.
  for (const auto& [y, m, d, weekday] : cases) {
    EXPECT_EQ(CalendarDate(y, m, d).weekday(), weekday) << y << "-" << m << "-" << d;
  }
}

}  // namespace
}  // namespace crestova::i18n
