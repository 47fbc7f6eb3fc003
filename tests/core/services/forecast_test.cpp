/*
 * Checks the weather forecast from request to cache: the address and cache key for a place, the
 * icon and picture for a weather code, the parsing of the daily arrays, and the client that joins
 * these steps. The parsing tests show that a bad value costs only itself, while a bad date costs
 * its whole day. The client test replaces both the network and the clock, so answers arrive when
 * the fake runs its queue and time moves only when the test changes it.
 */
#include <gtest/gtest.h>

#include "core/services/fake_http_client.h"
#include "services/forecast_client.h"

namespace crestova {
namespace {

using testing_support::FakeHttpClient;

TEST(Forecast, AddressAndKeyOfTheTrackCentre) {
  // The key rounds to two decimals and the address to three, so 9.0876 is 9.09 in one and 9.088 in
  // the other. The number of days is part of the key, so forecasts of different lengths are kept
  // apart.
  EXPECT_EQ(forecastCacheKey(42.1234, 9.0876, 8), "42.12,9.09,8");
  EXPECT_EQ(forecastUrl("http://x", 42.1234, 9.0876, 8),
            "http://x/v1/forecast?latitude=42.123&longitude=9.088&daily=weathercode%2Ctemperature_2m_max%2C"
            "temperature_2m_min%2Cprecipitation_sum%2Cwind_speed_10m_max&timezone=auto&forecast_days=8");
  // The day count is held between 1 and 16, so 0 rises to 1 and 40 falls to 16.
  EXPECT_EQ(clampForecastDays(0), 1);
  EXPECT_EQ(clampForecastDays(40), 16);
}

TEST(Forecast, IconTable) {
  // The emoji strings end in U+FE0F, which asks for the coloured form, and the comparison needs it
  // to be there. A code beyond the table, such as 100, and a missing code both give a dash.
  const std::vector<std::pair<std::optional<int>, std::string>> cases = {{0, "\u2600\uFE0F"},
                                                                         {1, "\U0001F324\uFE0F"},
                                                                         {2, "\U0001F324\uFE0F"},
                                                                         {3, "\u2601\uFE0F"},
                                                                         {45, "\U0001F32B\uFE0F"},
                                                                         {48, "\U0001F32B\uFE0F"},
                                                                         {51, "\U0001F326\uFE0F"},
                                                                         {61, "\U0001F327\uFE0F"},
                                                                         {71, "\U0001F328\uFE0F"},
                                                                         {80, "\U0001F327\uFE0F"},
                                                                         {85, "\U0001F328\uFE0F"},
                                                                         {95, "\u26C8\uFE0F"},
                                                                         {100, "—"},
                                                                         {std::nullopt, "—"}};
  // The -999 only stands for a missing code in the failure message.
  for (const auto& [code, icon] : cases) EXPECT_EQ(weatherIcon(code), icon) << code.value_or(-999);
}

TEST(Forecast, EachCodeHasThePictureOfItsRow) {
  using P = WeatherPicture;
  // Several rows are tested at both ends, such as 51 and 57 or 61 and 67. A negative code is not
  // treated as missing: -3 gives the same picture as 2, while 100 gives none.
  const std::vector<std::pair<std::optional<int>, P>> cases = {{0, P::Sun},
                                                               {-3, P::SunBehindCloud},
                                                               {2, P::SunBehindCloud},
                                                               {3, P::Cloud},
                                                               {45, P::Fog},
                                                               {48, P::Fog},
                                                               {51, P::SunBehindRain},
                                                               {57, P::SunBehindRain},
                                                               {61, P::Rain},
                                                               {67, P::Rain},
                                                               {71, P::Snow},
                                                               {77, P::Snow},
                                                               {80, P::Rain},
                                                               {82, P::Rain},
                                                               {85, P::Snow},
                                                               {86, P::Snow},
                                                               {95, P::Thunder},
                                                               {99, P::Thunder},
                                                               {100, P::None},
                                                               {std::nullopt, P::None}};
  for (const auto& [code, picture] : cases) EXPECT_EQ(weatherPicture(code), picture) << code.value_or(-999);
}

TEST(Forecast, UnequalArraysLeaveGapsNotShifts) {
  // The time array decides which days exist, and the other arrays are read at the same index. 30
  // February is no date, so that entry is left out together with its values.
  const auto days = parseForecast(R"({"daily":{
    "time":["2026-06-01","2026-06-02","2026-02-30","2026-06-04"],
    "weathercode":[0,61],
    "temperature_2m_max":[18.4,null,1,"x"],
    "temperature_2m_min":[7.2,5,1,2],
    "precipitation_sum":[0.05,2.44,0,0.1],
    "wind_speed_10m_max":[]}})");
  ASSERT_TRUE(days);
  ASSERT_EQ(days->size(), 3u);
  EXPECT_EQ((*days)[0].date, i18n::CalendarDate(2026, 6, 1));
  EXPECT_EQ((*days)[0].code, 0);
  EXPECT_EQ((*days)[0].tempMaxC, 18.4);
  EXPECT_EQ((*days)[1].code, 61);
  // A null inside an array is a missing value and does not move the later ones forward.
  EXPECT_EQ((*days)[1].tempMaxC, std::nullopt);
  EXPECT_EQ((*days)[2].date, i18n::CalendarDate(2026, 6, 4));
  EXPECT_EQ((*days)[2].code, std::nullopt);
  // This is the fourth entry, so it must show the fourth minimum, 2, and not the 1 that belongs to
  // the dropped date.
  EXPECT_EQ((*days)[2].tempMinC, 2);
  EXPECT_EQ((*days)[2].precipitationMm, 0.1);
  // The wind array is empty, so no day has a wind value, yet the days themselves remain.
  EXPECT_EQ((*days)[2].windMaxKmh, std::nullopt);
  EXPECT_FALSE(parseForecast("{}"));
  EXPECT_FALSE(parseForecast("nope"));
  // Without "daily" the parse fails, but an empty "daily" is a valid forecast of no days.
  EXPECT_EQ(parseForecast(R"({"daily":{}})")->size(), 0u);
}

TEST(Forecast, ValuesNoWeatherReachesAreNoValues) {
  // Each column pairs a value to be refused with an extreme one to be kept, so a limit set too
  // tight fails as surely as one that is too loose.
  const auto days = parseForecast(R"({"daily":{
    "time":["2026-06-01","2026-06-02"],
    "weathercode":[1e308,3],
    "temperature_2m_max":[1e308,56.7],
    "temperature_2m_min":[-1e308,-89.2],
    "precipitation_sum":[-1,1825],
    "wind_speed_10m_max":[1e12,408]}})");
  ASSERT_TRUE(days);
  ASSERT_EQ(days->size(), 2u);
  const ForecastDay& wild = (*days)[0];
  // This tests whether a value is present, so a refused value replaced by 0 would fail as well.
  EXPECT_FALSE(wild.code || wild.tempMaxC || wild.tempMinC || wild.precipitationMm || wild.windMaxKmh);
  const ForecastDay& record = (*days)[1];
  EXPECT_EQ(record.code, 3);
  EXPECT_EQ(record.tempMaxC, 56.7);
  EXPECT_EQ(record.tempMinC, -89.2);
  EXPECT_EQ(record.precipitationMm, 1825);
  EXPECT_EQ(record.windMaxKmh, 408);
}

TEST(ForecastClient, CachesTenMinutesAndNeverCachesFailures) {
  FakeHttpClient http;
  // The clock counts milliseconds and is captured by reference, so raising this variable is all it
  // takes to let time pass.
  double now = 1'000'000;
  ForecastClient client(http, "http://m", [&] { return now; });
  std::vector<ForecastDay> shown;
  auto fetch = [&](double lat, double lon) {
    // Emptied first, so that a result of the previous fetch cannot pass for a new one.
    shown.clear();
    client.fetchForecast(lat, lon, 8, [&](std::vector<ForecastDay> d) { shown = std::move(d); });
    // The fake never answers inside send(), so the callback for a sent request runs here.
    http.runPending();
  };
  http.answer = [](const HttpRequest&) { return FakeHttpClient::status(500); };
  fetch(42.1234, 9.0876);
  EXPECT_TRUE(shown.empty());
  fetch(42.1234, 9.0876);
  // The clock has not moved between the two calls, so a second request means the failed answer was
  // not stored.
  EXPECT_EQ(http.requests.size(), 2u);

  http.answer = [](const HttpRequest&) {
    return FakeHttpClient::ok(R"({"daily":{"time":["2026-06-01"],"weathercode":[3]}})");
  };
  fetch(42.1234, 9.0876);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(http.requests.back().url, forecastUrl("http://m", 42.1234, 9.0876, 8));
  // One millisecond short of the ten minutes, which are 600,000, so the stored answer still
  // counts.
  now += 599'999;
  fetch(42.1201, 9.0899);  // same 0.01-degree cell
  // The list was emptied before the call and no fourth request was sent, so this day came from the
  // cache.
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(http.requests.size(), 3u);
  // The age is now exactly 600,000 ms, which already counts as expired. The cache hit just before
  // did not extend the entry's life.
  now += 1;
  fetch(42.1201, 9.0899);
  EXPECT_EQ(http.requests.size(), 4u);
}

}  // namespace
}  // namespace crestova
