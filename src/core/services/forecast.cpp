/*
 * Builds the Open-Meteo request, reads its answer into days and picks an icon for a weather code.
 * The answer holds parallel arrays under "daily": parseForecast takes the dates from "time" and
 * looks up the other values at the same index. A bad value empties only its own field, while a bad
 * date drops the whole day. The functions share no state and can be called in any order.
 */
#include "services/forecast.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "codec/json_nesting.h"
#include "geo/lookup_box.h"

namespace crestova {
namespace {

using nlohmann::json;

// What the weather on the earth has ever reached, with room to spare: a value beyond is no value (a
// 1e308 would widen the trip info sheet until its figures vanish).
struct Range {
  double low, high;
};
constexpr Range kTemperatureC{-100, 100};
constexpr Range kPrecipitationMm{0, 5000};
constexpr Range kWindKmh{0, 1000};
// These wide bounds keep the rounded code within an int; weatherPicture sorts out codes it has no
// picture for.
constexpr Range kWeatherCode{-1e6, 1e6};

std::optional<double> numberAt(const json& daily, const char* name, std::size_t i, Range range) {
  const auto array = daily.find(name);
  if (array == daily.end() || !array->is_array() || i >= array->size()) return std::nullopt;
  const json& v = (*array)[i];
  if (!v.is_number()) return std::nullopt;
  const double value = v.get<double>();
  // Both bounds belong to the range: a temperature of 100 is kept, 100.1 is dropped.
  if (!(value >= range.low && value <= range.high)) return std::nullopt;
  return value;
}

std::optional<i18n::CalendarDate> readDate(const json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string& s = v.get_ref<const std::string&>();
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  // stoi would accept a sign or leading blanks, so each place has to be a digit first. After that
  // the conversions cannot throw, and the catch below serves the CalendarDate constructor.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  try {
    return i18n::CalendarDate(std::stoi(s.substr(0, 4)), std::stoi(s.substr(5, 2)),
                              std::stoi(s.substr(8, 2)));
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

}  // namespace

// 0 becomes 1 and 20 becomes 16.
int clampForecastDays(int days) { return std::max(1, std::min(16, days)); }

// Coarser than the URL, which carries three decimals: 42.121 and 42.124 share the key part "42.12"
// and so one cached answer. The day count is part of the key, because a shorter forecast cannot
// stand in for a longer one.
std::string forecastCacheKey(double lat, double lon, int days) {
  return fixedNumber(lat, 2) + "," + fixedNumber(lon, 2) + "," + std::to_string(days);
}

std::string forecastUrl(std::string_view openMeteo, double lat, double lon, int days) {
  // The names under daily have to match those parseForecast looks up; %2C is an encoded comma. No
  // units are requested, so Open-Meteo answers in its defaults of °C, mm and km/h.
  return std::string(openMeteo) + "/v1/forecast?latitude=" + fixedNumber(lat, 3) +
         "&longitude=" + fixedNumber(lon, 3) +
         "&daily=weathercode%2Ctemperature_2m_max%2Ctemperature_2m_min%2Cprecipitation_sum%2Cwind_speed_10m_"
         "max"
         "&timezone=auto&forecast_days=" +
         std::to_string(days);
}

std::optional<std::vector<ForecastDay>> parseForecast(std::string_view text) {
  const json answer = codec::parseJsonWithinLimit<json>(text);
  if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
  const auto daily = answer.find("daily");
  if (daily == answer.end() || !daily->is_object()) return std::nullopt;
  std::vector<ForecastDay> days;
  const auto time = daily->find("time");
  // A "daily" object without a time array gives an empty list, not none.
  if (time == daily->end() || !time->is_array()) return days;
  for (std::size_t i = 0; i < time->size(); ++i) {
    const auto date = readDate((*time)[i]);
    // The index still advances, so later days keep their own values.
    if (!date) continue;
    ForecastDay day;
    day.date = *date;
    if (const auto code = numberAt(*daily, "weathercode", i, kWeatherCode))
      day.code = static_cast<int>(std::lround(*code));
    day.tempMaxC = numberAt(*daily, "temperature_2m_max", i, kTemperatureC);
    day.tempMinC = numberAt(*daily, "temperature_2m_min", i, kTemperatureC);
    day.precipitationMm = numberAt(*daily, "precipitation_sum", i, kPrecipitationMm);
    day.windMaxKmh = numberAt(*daily, "wind_speed_10m_max", i, kWindKmh);
    days.push_back(day);
  }
  return days;
}

WeatherPicture weatherPicture(std::optional<int> code) {
  if (!code) return WeatherPicture::None;
  // The tests run upwards and each relies on the ones before it: 80 fails "77 or less" and is
  // caught by "82 or less" as rain, while 100 passes them all and has no picture.
  const int c = *code;
  if (c == 0) return WeatherPicture::Sun;
  if (c <= 2) return WeatherPicture::SunBehindCloud;  // "2 or less" takes negative codes too
  if (c == 3) return WeatherPicture::Cloud;
  if (c <= 48) return WeatherPicture::Fog;
  if (c <= 57) return WeatherPicture::SunBehindRain;
  if (c <= 67) return WeatherPicture::Rain;
  if (c <= 77) return WeatherPicture::Snow;
  if (c <= 82) return WeatherPicture::Rain;
  if (c <= 86) return WeatherPicture::Snow;
  if (c <= 99) return WeatherPicture::Thunder;
  return WeatherPicture::None;
}

std::string weatherIcon(std::optional<int> code) {
  switch (weatherPicture(code)) {
    case WeatherPicture::Sun:
      // U+FE0F asks for the emoji form, as U+2600 alone may be drawn as a plain text symbol.
      return "\u2600\uFE0F";
    case WeatherPicture::SunBehindCloud:
      return "\U0001F324\uFE0F";
    case WeatherPicture::Cloud:
      return "\u2601\uFE0F";
    case WeatherPicture::Fog:
      return "\U0001F32B\uFE0F";
    case WeatherPicture::SunBehindRain:
      return "\U0001F326\uFE0F";
    case WeatherPicture::Rain:
      return "\U0001F327\uFE0F";
    case WeatherPicture::Snow:
      return "\U0001F328\uFE0F";
    case WeatherPicture::Thunder:
      return "\u26C8\uFE0F";
    case WeatherPicture::None:
      break;
  }
  return "—";
}

}  // namespace crestova
