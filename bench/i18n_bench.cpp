// Cost of the texts drawn on every frame while playing (time display, profile label) and of a
// translation with parameters.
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

}  // namespace

BENCHMARK_MAIN();
