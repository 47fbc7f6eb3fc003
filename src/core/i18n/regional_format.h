#pragma once
// The system's regional format (numbers, month and weekday names), which is not the interface
// language: a French interface on a Swiss German system writes 2'000 and "05. Juni". The
// conventions are those of CLDR, held as data so that the output does not depend on the machine.

#include <string_view>

namespace crestova::i18n {

struct RegionalFormat {
  const char* tag;  // BCP 47, e.g. "de-CH"
  const char* decimalSeparator;
  const char* groupSeparator;
  const char* minusSign;
  int minimumGroupingDigits;  // 2: 1234 stays ungrouped, 12 345 is grouped
  const char* months[12];     // abbreviated, as written next to a day
  const char* weekdays[7];    // abbreviated, Sunday first
  // Day with month: "{d}" two-digit day, "{MMM}" abbreviated month, "{MM}" two-digit month,
  // "{M}" month number.
  const char* dayMonthPattern;

  // The format of a system locale name: "de_CH.UTF-8", "fr-CA", "it", "C". A name without an entry
  // takes its language's main region ("fr_SN" -> "fr-FR"); anything else, "C" included, is "en-US".
  static const RegionalFormat& forLocale(std::string_view localeName);
};

// Set once at startup from the system locale; "en-US" until then.
void setSystemRegionalFormat(std::string_view localeName);
const RegionalFormat& systemRegionalFormat();

}  // namespace crestova::i18n
