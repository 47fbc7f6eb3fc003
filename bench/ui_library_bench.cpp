// The library sheet on a catalogue of 500 hikes: placing the cards for one keystroke of the search
// (aim: under 16 ms, one display frame) and for a change of country; and the core filter alone.
// Also the offline planning of a 200 km trek: the estimate and the full address list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "services/hike_catalogue.h"
#include "services/offline_tiles.h"
#include "ui/backdrop.h"
#include "ui/library_catalogue.h"
#include "ui/library_sheet.h"

namespace {

using namespace crestova;

std::shared_ptr<const LibraryManifest> makeCatalogue(int hikes) {
  auto manifest = std::make_shared<LibraryManifest>();
  const char* codes[] = {"FR", "IT", "ES", "CH", "AT", "DE", "PT", "GB"};
  for (const char* code : codes) manifest->countries.push_back({code, std::string("Country ") + code, "🏳"});
  manifest->difficulties = {{"facile", "Facile"}, {"modere", "Modéré"}};
  for (int i = 0; i < hikes; ++i) {
    HikeEntry hike;
    hike.id = "h" + std::to_string(i);
    hike.name = "Sentier " + std::to_string(i) + (i % 3 ? " des crêtes" : " du lac");
    hike.country = codes[i % 8];
    hike.region = i % 5 ? "Pyrénées" : "Alpes du Nord";
    hike.difficulty = i % 2 ? "facile" : "modere";
    hike.daysTypical = 1 + i % 20;
    hike.description = "Une belle randonnée numéro " + std::to_string(i) + " entre vallées et cols.";
    hike.source = "local";
    hike.file = "library/x.gpx";
    hike.distanceMeters = 5000 + i * 300;
    hike.elevationGainMeters = 300 + i;
    hike.searchText = lowerCase(hike.name) + '\n' + lowerCase(hike.region) + '\n' + lowerCase(hike.description);
    manifest->hikes.push_back(std::move(hike));
  }
  return manifest;
}

struct Sheet {
  QWidget window;
  ui::Backdrop backdrop;
  ui::LibrarySheet* sheet;
  ui::LibraryCatalogue* catalogue;
  Sheet() {
    sheet = new ui::LibrarySheet(&backdrop, &window);
    catalogue = new ui::LibraryCatalogue(sheet, nullptr, nullptr, &window);
    window.resize(1000, 800);
    sheet->resize(900, 700);
    window.show();
    catalogue->render(makeCatalogue(500));
    QApplication::processEvents();
  }
};

// One keystroke: the text changes, the cards are placed, and the window lays them out.
void BM_SearchKeystroke500(benchmark::State& state) {
  Sheet s;
  const QString texts[] = {QStringLiteral("s"), QStringLiteral("se"), QStringLiteral("sen"), QStringLiteral("sent"),
                           QStringLiteral("sentier 1"), QStringLiteral("")};
  std::size_t i = 0;
  for (auto _ : state) {
    s.sheet->search->setText(texts[i++ % std::size(texts)]);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SearchKeystroke500)->Unit(benchmark::kMillisecond);

void BM_CountryChange500(benchmark::State& state) {
  Sheet s;
  int i = 0;
  for (auto _ : state) {
    s.sheet->country->setCurrentIndex(i++ % s.sheet->country->count());
    QApplication::processEvents();
  }
}
BENCHMARK(BM_CountryChange500)->Unit(benchmark::kMillisecond);

void BM_FilterCore500(benchmark::State& state) {
  const auto manifest = makeCatalogue(500);
  for (auto _ : state) benchmark::DoNotOptimize(filterHikes(*manifest, "", normalizeSearch("Crêtes")));
}
BENCHMARK(BM_FilterCore500)->Unit(benchmark::kMicrosecond);

// A 200 km trek running north-east through the Alps, with two vector templates.
const Bounds kTrek{6.0, 45.0, 7.8, 46.2};

void BM_PlanTrek200km(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(makeOfflinePlan(kTrek, {"a/{z}/{x}/{y}.pbf", "b/{z}/{x}/{y}.pbf"}));
}
BENCHMARK(BM_PlanTrek200km)->Unit(benchmark::kMicrosecond);

void BM_AddressesTrek200km(benchmark::State& state) {
  const OfflinePlan plan = makeOfflinePlan(kTrek, {"a/{z}/{x}/{y}.pbf", "b/{z}/{x}/{y}.pbf"});
  state.counters["tiles"] = static_cast<double>(plan.estimatedTiles);
  for (auto _ : state) benchmark::DoNotOptimize(offlineTileAddresses(plan, "t/terrarium/{z}/{x}/{y}.png"));
}
BENCHMARK(BM_AddressesTrek200km)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
