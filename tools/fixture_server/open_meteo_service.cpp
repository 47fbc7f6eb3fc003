/*
 * Answers daily forecast requests with made-up but repeatable weather. The route checks the query,
 * the forecast function computes every series from hashed noise and the terrain height, and only
 * the requested variables go into the JSON. The numbers depend on the place and the index of the
 * day, not on the calendar date, so from one day to the next only the time labels move.
 */
#include "fixture_server/open_meteo_service.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {

using nlohmann::json;

// A smooth pseudo-random value in [0, 1) per place cell and day.
double noise(double lat, double lon, int day, int salt) {
  // Cells are a hundredth of a degree, so 45.123 and 45.129 both give 4512 and share a value. The
  // salt separates the series drawn for one day. The day product is an int, which holds up to day
  // 25.
  const auto cell = static_cast<std::int64_t>(std::floor(lat * 100)) * 73856093 ^
                    static_cast<std::int64_t>(std::floor(lon * 100)) * 19349663 ^ (day * 83492791) ^ (salt * 2654435761);
  std::uint64_t x = static_cast<std::uint64_t>(cell) * 0x9E3779B97F4A7C15ull;
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  return static_cast<double>(x % 1000000) / 1000000.0;
}

double round1(double v) { return std::round(v * 10) / 10; }

QByteArray error(const char* reason) {
  return QByteArray::fromStdString(json{{"error", true}, {"reason", reason}}.dump());
}

}  // namespace

QByteArray openMeteoForecast(double lat, double lon, int days, const QDate& first, const QList<QByteArray>& daily) {
  // heightAt() takes longitude first. At 2000 m and latitude 47 the base is 6 - 13 - 1 = -8 °C.
  const double height = heightAt(lon, lat);
  // Mid-December at mid latitudes: about 6 °C in the plains, 6.5 °C colder per 1000 m.
  const double base = 6.0 - 6.5 * height / 1000.0 - (std::abs(lat) - 45.0) * 0.5;
  json time = json::array(), code = json::array(), tmax = json::array(), tmin = json::array(),
       precipitation = json::array(), wind = json::array();
  static const int kCodes[] = {0, 1, 2, 3, 45, 51, 61, 63, 71, 73, 80, 85, 95};
  for (int d = 0; d < days; ++d) {
    time.push_back(first.addDays(d).toString(Qt::ISODate).toStdString());
    const double wet = noise(lat, lon, d, 1);
    // The factor is the length of kCodes; noise() stays at or below 0.999999, so the index ends at
    // 12.
    const int c = kCodes[static_cast<int>(noise(lat, lon, d, 2) * 13)];
    code.push_back(c);
    const double warm = base + 6.0 * std::sin(d * 0.9 + lat) + 3.0 * noise(lat, lon, d, 3);
    // The maximum lies 4 to 7 above warm and the minimum 4 to 7 below, so they cannot cross.
    tmax.push_back(round1(warm + 4 + 3 * noise(lat, lon, d, 4)));
    tmin.push_back(round1(warm - 4 - 3 * noise(lat, lon, d, 5)));
    // Codes from 51 up bring 0.1 to 12.1 mm. Otherwise a high draw gives a trace of 0.05, left
    // unrounded because round1() would make it 0.1.
    precipitation.push_back(c >= 51 ? round1(0.1 + wet * 12) : (wet > 0.8 ? 0.05 : 0.0));
    wind.push_back(round1(5 + 40 * noise(lat, lon, d, 6) + height / 200));
  }
  json dailyOut = {{"time", time}};
  json units = {{"time", "iso8601"}};
  // A missing daily parameter arrives as one empty name and ends in the error below.
  for (const QByteArray& name : daily) {
    const std::string n = name.toStdString();
    if (n == "weathercode" || n == "weather_code") dailyOut[n] = code, units[n] = "wmo code";
    else if (n == "temperature_2m_max") dailyOut[n] = tmax, units[n] = "°C";
    else if (n == "temperature_2m_min") dailyOut[n] = tmin, units[n] = "°C";
    else if (n == "precipitation_sum") dailyOut[n] = precipitation, units[n] = "mm";
    else if (n == "wind_speed_10m_max") dailyOut[n] = wind, units[n] = "km/h";
    else return error("Cannot initialize WeatherVariable from invalid String value");
  }
  const json doc = {{"latitude", lat},
                    {"longitude", lon},
                    {"generationtime_ms", 0.1},
                    {"utc_offset_seconds", 3600},
                    {"timezone", "Europe/Paris"},
                    {"timezone_abbreviation", "CET"},
                    {"elevation", std::round(height)},
                    {"daily_units", units},
                    {"daily", dailyOut}};
  return QByteArray::fromStdString(doc.dump());
}

void installOpenMeteo(HttpServer& server, const QByteArray& openMeteoPath) {
  server.route(openMeteoPath + "/v1/forecast", [](const HttpRequest& request, const Responder& respond) {
    bool okLat = false, okLon = false, okDays = true;
    const double lat = request.queryValue("latitude").toDouble(&okLat);
    const double lon = request.queryValue("longitude").toDouble(&okLon);
    int days = 7;
    // Without the parameter, days keeps its default of 7 and okDays stays true.
    if (!request.queryValue("forecast_days").isEmpty()) days = request.queryValue("forecast_days").toInt(&okDays);
    auto bad = [&](const char* reason) {
      HttpResponse r = HttpResponse::json(error(reason));
      r.status = 400;
      respond(r);
    };
    if (!okLat || !okLon || std::abs(lat) > 90 || std::abs(lon) > 180) return bad("Latitude or longitude invalid");
    if (!okDays || days < 1 || days > 16) return bad("Forecast days is invalid. Allowed range 1 to 16.");
    const QByteArray body = openMeteoForecast(lat, lon, days, QDate::currentDate(),
                                              request.queryValue("daily").toUtf8().split(','));
    // Recognises the error answer by its quoted key, which no successful forecast contains.
    if (body.contains("\"error\"")) return bad("Cannot initialize WeatherVariable from invalid String value");
    respond(HttpResponse::json(body));
  });
}

}  // namespace crestova::fixture
