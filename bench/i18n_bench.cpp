// Cost of the texts drawn on every frame while playing (time display, profile label), of the texts
// in the regional format (numbers, stage dates) and of a translation with parameters.
#include <benchmark/benchmark.h>

#include "i18n/formats.h"
#include "i18n/translate.h"

namespace {

using namespace crestova::i18n;

void BM_TranslatePlain(benchmark::State& state) {
  setCurrentLanguage("fr");
  for (auto _ : state) benchmark::DoNotOptimize(translate("weather.no_data"));
  setCurrentLanguage("en");
}
BENCHMARK(BM_TranslatePlain);

void BM_TranslateWithParams(benchmark::State& state) {
  const Params params = {{"fetched", "12"}, {"total", "340"}};
  for (auto _ : state) benchmark::DoNotOptimize(translate("offline.preparing", params));
}
BENCHMARK(BM_TranslateWithParams);

void BM_FrameTexts(benchmark::State& state) {
  double t = 0;
  for (auto _ : state) {
    t += 0.016;
    benchmark::DoNotOptimize(formatClock(t) + " / " + formatClock(7425.3));
    benchmark::DoNotOptimize(formatElevation(1523.4) + " · " + formatKm(t * 13.7));
  }
}
BENCHMARK(BM_FrameTexts);

void BM_FormatNumber(benchmark::State& state) {
  const auto& region = RegionalFormat::forLocale("de_CH.UTF-8");
  for (auto _ : state) benchmark::DoNotOptimize(formatNumber(123456.789, region));
}
BENCHMARK(BM_FormatNumber);

void BM_FixedNumber(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fixedNumber(8.345, 2));
}
BENCHMARK(BM_FixedNumber);

// GPX coordinates; every other one (an odd multiple of 1/128) is an exact tie at six decimals.
void BM_FixedNumberSixDecimals(benchmark::State& state) {
  double value = 45;
  for (auto _ : state) {
    value += 1.0 / 128;
    benchmark::DoNotOptimize(fixedNumber(value, 6));
  }
}
BENCHMARK(BM_FixedNumberSixDecimals);

// Both sides of 10 km: one decimal below, whole kilometres above.
void BM_FormatKm(benchmark::State& state) {
  double meters = 0;
  for (auto _ : state) {
    meters = meters > 20'000 ? 0 : meters + 7.3;
    benchmark::DoNotOptimize(formatKm(meters));
  }
}
BENCHMARK(BM_FormatKm);

void BM_StageDateAndWeekday(benchmark::State& state) {
  const auto& region = RegionalFormat::forLocale("fr_CA.UTF-8");
  const CalendarDate date(2024, 7, 14);
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatStageDate(date, region));
    benchmark::DoNotOptimize(formatWeekday(date, region));
  }
}
BENCHMARK(BM_StageDateAndWeekday);

}  // namespace

BENCHMARK_MAIN();
