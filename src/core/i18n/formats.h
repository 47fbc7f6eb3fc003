#pragma once
// The display formats shared by the panels, the profile and the popups. Units named by a key follow
// the interface language; numbers and dates written "in the system locale" follow the regional format
// (see regional_format.h). A missing value shows as kMissingValue.

#include <optional>
#include <string>
#include <string_view>

#include "i18n/calendar_date.h"
#include "i18n/regional_format.h"

namespace crestova::i18n {

inline constexpr std::string_view kMissingValue = "\u2014";  // em dash

// Numbers as the interface writes them into texts: 3, 12.5, 0.1 (placeholder values use this).
std::string plainNumber(double value);
// value with exactly `decimals` decimals as codec::fixedDecimal writes it, but no minus on a zero:
// 0.25 -> "0.3", -0.04 -> "0.0".
std::string fixedNumber(double value, int decimals);
// Nearest whole, halves up (2.5 -> 3, -2.5 -> -2).
double roundHalfUp(double value);

// Units fixed, not translated.
std::string formatStatDistance(double meters);                  // 850 m, 12.35 km
std::string formatStatDuration(std::optional<double> seconds);  // 3h05, 4min 07s
std::string formatMeters(std::optional<double> meters);         // 1234 m

// Units from the current language.
std::string formatClock(double seconds);          // 42 s, 4min05, 1h05
std::string formatWalkingTime(double seconds);    // 45 min, 2 h 05 min
std::string formatTotalDuration(double seconds);  // 0.4 s, 42 s, 4 min 07 s, 1 h 05 min
std::string formatKm(double meters);              // 8.4 km, 12 km
std::string formatElevation(double meters);       // 1500 m
// Nothing when the gain is missing or not above 0: the item is left out.
std::optional<std::string> formatGain(std::optional<double> meters);  // +850 m, +1.2 km
std::string formatTypicalDays(double days);                           // 1 day, 12 days, ~6 weeks

// In the system's regional format.
std::string formatNumber(double value, const RegionalFormat& region = systemRegionalFormat());  // 2,000
std::string formatSpeed(double kmh, const RegionalFormat& region = systemRegionalFormat());     // 2,000 km/h
std::string formatStageDate(const CalendarDate& date,
                            const RegionalFormat& region = systemRegionalFormat());  // Jun 05, 05 juin
std::string formatWeekday(const CalendarDate& date,
                          const RegionalFormat& region = systemRegionalFormat());  // Wed, mer.
std::string formatDayMonth(const CalendarDate& date);                              // 05/06

}  // namespace crestova::i18n
