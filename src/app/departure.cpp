/*
 * Checks the text by position: length and separators first, then the digit fields, then the ranges
 * of the calendar and the clock.
 */
#include "app/departure.h"

#include <chrono>

namespace crestova::app {

namespace {

// Builds the number from the left: "07" gives 0, then 0 * 10 + 7 = 7. On false, value may be
// untouched or hold a partial number.
bool digitsAt(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

bool readsAsLocalDateTime(std::string_view text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  // The length test comes first so that the indexes up to 13 exist.
  if (text.size() < 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':')
    return false;
  if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, day) ||
      !digitsAt(text, 11, 2, hour) || !digitsAt(text, 14, 2, minute)) {
    return false;
  }
  std::string_view rest = text.substr(16);
  if (!rest.empty()) {
    if (rest.size() < 3 || rest[0] != ':' || !digitsAt(rest, 1, 2, second) || second > 59) return false;
    // With ":15.250" this leaves ".250", the four characters the next test wants.
    rest.remove_prefix(3);
    if (!rest.empty() && (rest.size() != 4 || rest[0] != '.' || !digitsAt(rest, 1, 3, millis))) return false;
  }
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
  return date.ok() && hour <= 23 && minute <= 59;
}

}  // namespace crestova::app
