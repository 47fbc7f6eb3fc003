// The forecast reader on any text: every day has a real date, finite values and an icon.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codec/json_nesting.h"
#include "fuzz_check.h"
#include "services/forecast.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace crestova;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // An empty result is a refusal and passes; the checks below bind only a text that was accepted.
  const auto days = parseForecast(text);
  if (!days) return 0;
  FUZZ_CHECK(!codec::nestsTooDeep(text), "an answer nested too deeply is refused");
  for (const ForecastDay& day : *days) {
    FUZZ_CHECK(day.date.month() >= 1 && day.date.month() <= 12 && day.date.day() >= 1, "a real date");
    // One range serves four different quantities, so it is loose for each: a wind of -50 would
    // pass. A missing value passes too, while NaN fails because both comparisons are false.
    for (const auto& value : {day.tempMaxC, day.tempMinC, day.precipitationMm, day.windMaxKmh})
      FUZZ_CHECK(!value || (*value >= -100 && *value <= 5000), "values the weather can have");
    FUZZ_CHECK(!weatherIcon(day.code).empty(), "an icon or a dash");
  }
  return 0;
}
