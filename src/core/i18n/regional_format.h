#pragma once
// The system's regional format (numbers, month and weekday names), which is not the interface
// language: a French interface on a Swiss German system writes 2'000 and "05. Juni". The texts come
// from ICU for the locale named here, never from the process's default locale or time zone.

#include <memory>
#include <string>
#include <string_view>

#include "i18n/calendar_date.h"

namespace crestova::i18n {

class RegionalFormat {
 public:
  // The format of a system locale name: "de_CH.UTF-8", "fr-CA", "it", "C". A name without an entry
  // takes its language's main region ("fr_SN" -> "fr-FR"); anything else, "C" included, is "en-US".
  // Each format is made once and lives as long as the program.
  static const RegionalFormat& forLocale(std::string_view localeName);

  const char* const tag;  // BCP 47, e.g. "de-CH"

  // At most three decimals, halves away from zero, trailing zeros dropped, digits grouped as the
  // region groups them (a finite value).
  std::string number(double value) const;
  // A two-digit day with the short month: "Jun 05", "05 juin", "05/06".
  std::string dayMonth(const CalendarDate& date) const;
  // The short weekday: "Wed", "mer.".
  std::string weekday(const CalendarDate& date) const;

  RegionalFormat(const RegionalFormat&) = delete;
  RegionalFormat& operator=(const RegionalFormat&) = delete;
  ~RegionalFormat();

 private:
  struct Formatters;
  explicit RegionalFormat(const char* tag);
  std::unique_ptr<Formatters> formatters_;
};

// Set once at startup from the system locale; "en-US" until then.
void setSystemRegionalFormat(std::string_view localeName);
const RegionalFormat& systemRegionalFormat();

}  // namespace crestova::i18n
