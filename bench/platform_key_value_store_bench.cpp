// What a preferences save costs on the real SQLite store (one transaction, WAL), and a large track text.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "platform/sqlite_key_value_store.h"
#include "prefs/preferences.h"
#include "prefs/preferences_store.h"

namespace {

// Times preferences as JSON text alone and then through a SQLite store in a temporary directory,
// so the cost of the database can be told from that of the text. The same sample values feed the
// writing, parsing, saving and reading benchmarks. A last benchmark stores one long text at two
// sizes.
crestova::Preferences samplePreferences() {
  auto prefs = crestova::defaultPreferences("2026-06-16T07:00", "en");
  prefs.progress = 0.4213;
  prefs.visiblePoiKinds = {"peak", "hut", "spring"};
  return prefs;
}

void BM_WritePreferencesJson(benchmark::State& state) {
  const auto prefs = samplePreferences();
  for (auto _ : state) benchmark::DoNotOptimize(crestova::writePreferences(prefs));
}
BENCHMARK(BM_WritePreferencesJson);

void BM_ParsePreferencesJson(benchmark::State& state) {
  const auto defaults = crestova::defaultPreferences("2026-06-16T07:00", "en");
  const std::string json = crestova::writePreferences(samplePreferences());
  for (auto _ : state) benchmark::DoNotOptimize(crestova::parsePreferences(json, defaults));
}
BENCHMARK(BM_ParsePreferencesJson);

void BM_SavePreferencesToSqlite(benchmark::State& state) {
  // Declared before the store so that it is destroyed after it: the database is closed before its
  // directory is deleted.
  QTemporaryDir dir;
  crestova::SqliteKeyValueStore store(dir.filePath("bench.sqlite"));
  // Adds 50 entries of 2000 bytes, about 100 KB, so that the saves meet a database that already
  // holds other data.
  for (int i = 0; i < 50; ++i) store.set("crestova:flags:track-" + std::to_string(i), std::string(2000, 'f'));
  auto prefs = samplePreferences();
  for (auto _ : state) {
    // Changes the value a little on each pass, so no save repeats the previous preferences.
    prefs.progress += 1e-6;
    if (!crestova::savePreferences(store, prefs)) state.SkipWithError("write refused");
  }
}
BENCHMARK(BM_SavePreferencesToSqlite)->Unit(benchmark::kMicrosecond);

void BM_ReadPreferencesFromSqlite(benchmark::State& state) {
  QTemporaryDir dir;
  crestova::SqliteKeyValueStore store(dir.filePath("bench.sqlite"));
  // Without this save the loop would time a lookup in an empty store.
  crestova::savePreferences(store, samplePreferences());
  const auto defaults = crestova::defaultPreferences("2026-06-16T07:00", "en");
  for (auto _ : state) benchmark::DoNotOptimize(crestova::readPreferences(store, defaults));
}
BENCHMARK(BM_ReadPreferencesFromSqlite)->Unit(benchmark::kMicrosecond);

void BM_StoreLargeTrackText(benchmark::State& state) {
  QTemporaryDir dir;
  crestova::SqliteKeyValueStore store(dir.filePath("bench.sqlite"));
  const std::string text(static_cast<std::size_t>(state.range(0)), 'g');
  for (auto _ : state) {
    // Every pass uses the same key, so the loop measures replacing the text after the first write.
    if (!store.set("crestova:v1:last-gpx", text)) state.SkipWithError("write refused");
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreLargeTrackText)->Arg(256 * 1024)->Arg(4 * 1024 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
