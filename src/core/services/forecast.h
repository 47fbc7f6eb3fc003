#pragma once
// The daily forecast of Open-Meteo: the request address, the cache key, the reading of the answer
// and the weather icon of a WMO code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/calendar_date.h"

namespace crestova {

struct ForecastDay {
  i18n::CalendarDate date{1970, 1, 1};
  // A value the answer lacks (missing, null, not a number) stays empty and shows as a dash.
  std::optional<int> code;
  std::optional<double> tempMaxC;
  std::optional<double> tempMinC;
  std::optional<double> precipitationMm;
  std::optional<double> windMaxKmh;

  friend bool operator==(const ForecastDay&, const ForecastDay&) = default;
};

// 1..16.
int clampForecastDays(int days);
// "42.12,9.09,8".
std::string forecastCacheKey(double lat, double lon, int days);
// openMeteo + "/v1/forecast?latitude=42.123&longitude=9.088&daily=...&timezone=auto&forecast_days=8".
std::string forecastUrl(std::string_view openMeteo, double lat, double lon, int days);

// None when the text is not JSON or has no object `daily`; days whose `time` is not a real date are
// left out, never shifted.
std::optional<std::vector<ForecastDay>> parseForecast(std::string_view text);

// What a WMO weather code shows, one picture per row of the icon table.
enum class WeatherPicture { None, Sun, SunBehindCloud, Cloud, Fog, SunBehindRain, Rain, Snow, Thunder };
WeatherPicture weatherPicture(std::optional<int> code);

// The emoji of the code's picture with U+FE0F, or "—".
std::string weatherIcon(std::optional<int> code);

}  // namespace crestova
