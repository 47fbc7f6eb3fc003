/*
 * Renders trip data into four plain widgets and checks the result through the labels and named
 * child widgets found there. Each test fills a data record, calls one renderer and compares what
 * would be visible. Several tests render twice into the same box, so they also check that new
 * content replaces the old. Texts are compared in English, which the fixture selects before each
 * test.
 */
#include "ui/trip_info_renderers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "i18n/translate.h"
#include "track/track_stats.h"

namespace crestova::ui {
namespace {

// Widgets that show with the box (replaced ones are hidden until they are deleted).
template <typename T = QWidget>
QList<T*> shown(QWidget* box, const QString& name = {}) {
  // An empty name matches children of any name. isVisibleTo asks whether a widget would show if
  // the box did, so the boxes never have to be shown themselves.
  QList<T*> out;
  for (T* w : box->findChildren<T*>(name))
    if (w->isVisibleTo(box)) out.append(w);
  return out;
}

QStringList texts(QWidget* box) {
  QStringList out;
  for (QLabel* label : shown<QLabel>(box)) out.append(label->text());
  return out;
}

// The four boxes are declared before the renderers, which keep to their addresses, so they are
// constructed first and destroyed last.
class TripInfoRenderersTest : public ::testing::Test {
 protected:
  void SetUp() override { i18n::setCurrentLanguage("en"); }
  QWidget stats, munter, stages, weather;
  TripInfoRenderers renderers{&stats, &munter, &stages, &weather};
};

TEST_F(TripInfoRenderersTest, SevenRowsWithoutSensorsNineWithHeartRates) {
  TrackStats s;
  s.distanceMeters = 12000;
  s.gainMeters = 900;
  s.pointCount = 12345;
  renderers.renderStats(s);
  // Missing heart rates leave their rows out altogether. Setting average and maximum adds one row
  // each, from 7 to 9, and 131.6 is rounded to 132.
  EXPECT_EQ(shown(&stats, "statRow").size(), 7);
  s.hrAvg = 131.6;
  s.hrMax = 170;
  renderers.renderStats(s);
  EXPECT_EQ(shown(&stats, "statRow").size(), 9);
  EXPECT_TRUE(texts(&stats).contains("132 bpm")) << texts(&stats).join('|').toStdString();
  // Without statistics the box holds a single placeholder text and no rows from the previous
  // rendering.
  renderers.renderStats(std::nullopt);
  EXPECT_EQ(shown(&stats, "statRow").size(), 0);
  EXPECT_EQ(texts(&stats), QStringList{QString::fromStdString(i18n::translate("stats.placeholder"))});
}

TEST_F(TripInfoRenderersTest, MunterTimeOfTwelveKilometresAndNineHundredMetres) {
  TrackStats s;
  s.distanceMeters = 12000;
  s.gainMeters = 900;
  renderers.renderMunterTime(s);
  ASSERT_EQ(shown<QLabel>(&munter, "munterValue").size(), 1);
  EXPECT_EQ(shown<QLabel>(&munter, "munterValue")[0]->text(), "6 h 00 min");
  // A distance of zero empties the box, even though the 900 m of gain are still set.
  s.distanceMeters = 0;
  renderers.renderMunterTime(s);
  EXPECT_TRUE(texts(&munter).isEmpty());
}

TEST_F(TripInfoRenderersTest, OneCardPerStageOrTheHint) {
  TrackStats s;
  // The stages are unset here, which gives the hint instead of cards.
  renderers.renderStages(s);
  EXPECT_EQ(texts(&stages), QStringList{QString::fromStdString(i18n::translate("stage.none_hint"))});
  s.stages = std::vector<Stage>(3);
  // The index starts at 1, so the last card reads Day 3, and the start times lie 86,400,000 ms,
  // one day, apart.
  for (int i = 0; i < 3; ++i) {
    (*s.stages)[i].index = i + 1;
    (*s.stages)[i].startTime = 1'780'000'000'000 + i * 86'400'000LL;
    (*s.stages)[i].distanceMeters = 8400;
    (*s.stages)[i].gainMeters = 850;
    (*s.stages)[i].durationSeconds = 3900;
  }
  renderers.renderStages(s);
  EXPECT_EQ(shown(&stages, "stageCard").size(), 3);
  const QStringList lines = texts(&stages);
  EXPECT_TRUE(lines.contains("Day 3"));
  EXPECT_TRUE(lines.contains("↑ 850 m"));
  // Both spellings are accepted, so this test does not depend on trailing zeros.
  EXPECT_TRUE(lines.contains("8.40 km") || lines.contains("8.4 km")) << lines.join('|').toStdString();
}

TEST_F(TripInfoRenderersTest, WeatherStatesAndOneTilePerDay) {
  renderers.renderWeather(app::WeatherLoading{});
  EXPECT_EQ(texts(&weather), QStringList{"Fetching forecast…"});
  // No result and an empty list of days lead to the same text, while loading has its own.
  renderers.renderWeather(std::monostate{});
  EXPECT_EQ(texts(&weather), QStringList{"No forecast available."});
  renderers.renderWeather(std::vector<ForecastDay>{});
  EXPECT_EQ(texts(&weather), QStringList{"No forecast available."});

  std::vector<ForecastDay> days(8);
  for (int i = 0; i < 8; ++i) {
    days[i].date = i18n::CalendarDate(2026, 6, 1 + i);
    days[i].code = 45;
    days[i].tempMaxC = 18.4;
    days[i].tempMinC = 6.6;
    days[i].precipitationMm = 0.0;
  }
  // The two amounts sit on either side of the display limit: 0.05 mm adds no label, so the first
  // tile has exactly four texts, while 0.1 mm adds a fifth.
  days[0].precipitationMm = 0.05;
  days[1].precipitationMm = 0.1;
  // An unset maximum or weather code becomes a dash in its own place, and the rest of the tile
  // stays. The labels run weekday, date, symbol, temperatures, so the checks below look at index 3
  // and index 2.
  days[2].tempMaxC.reset();
  days[3].code.reset();
  renderers.renderWeather(days);
  const auto tiles = shown(&weather, "weatherDay");
  ASSERT_EQ(tiles.size(), 8);
  EXPECT_EQ(texts(tiles[0]), (QStringList{"Mon", "01/06", "\U0001F32B\uFE0F", "18° / 7°"}));
  EXPECT_EQ(texts(tiles[1]).last(), "0.1 mm");
  EXPECT_EQ(texts(tiles[2])[3], "— / 7°");
  EXPECT_EQ(texts(tiles[3])[2], "—");
}


}  // namespace
}  // namespace crestova::ui
