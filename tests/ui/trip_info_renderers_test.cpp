/*
 * Feeds hand-made track stats and forecast days to the trip info renderers and checks what then
 * stands in their boxes. The fixture gives the renderers four bare widgets that are not put on
 * screen, renders into the same box several times in a row, and reads the result back through the
 * helpers, which look up widgets by object name and keep those that count as visible. The last
 * test needs real geometry, so it renders into a complete screen at two widths and compares label
 * positions, pixmaps and text heights there.
 */
#include "ui/trip_info_renderers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include "app/trip_info_view.h"
#include "i18n/translate.h"
#include "track/track_stats.h"
#include "ui/trip_info_sheet.h"
#include "ui_test_support.h"

namespace crestova::ui {
namespace {

// Widgets that show with the box (replaced ones are hidden until they are deleted).
template <typename T = QWidget>
QList<T*> shown(QWidget* box, const QString& name = {}) {
  // The search covers the whole tree below the box, and the default name matches any object name.
  // isVisibleTo asks whether a widget would show if the box did, so it also works for boxes that
  // were not put on screen.
  QList<T*> out;
  for (T* w : box->findChildren<T*>(name))
    if (w->isVisibleTo(box)) out.append(w);
  return out;
}

// The texts of one day of the weather strip, top to bottom, leaving out its picture and an empty rain line.
QStringList dayTexts(QWidget* box, int day) {
  // The list follows the order in which findChildren walks the tree, not the y positions, so the
  // expected lists depend on the order of the labels in the box.
  QStringList out;
  for (QLabel* label : shown<QLabel>(box)) {
    if (label->property("weatherDay") == day && label->objectName() != "weatherPicture" &&
        !label->text().isEmpty())
      out.append(label->text());
  }
  return out;
}

QStringList texts(QWidget* box) {
  QStringList out;
  for (QLabel* label : shown<QLabel>(box)) out.append(label->text());
  return out;
}

// The four widgets are declared before the renderers that hold pointers to them. Members are
// destroyed in reverse order, so the renderers go first. The language is set before each test
// because the expected texts are English.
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
  // The heart rates are still unset here. Setting the average and the maximum adds one row for
  // each, which gives nine, and 131.6 is rounded to 132 for display. The second render goes into
  // the same box, so rows left visible from the first would raise the count.
  EXPECT_EQ(shown(&stats, "statRow").size(), 7);
  s.hrAvg = 131.6;
  s.hrMax = 170;
  renderers.renderStats(s);
  EXPECT_EQ(shown(&stats, "statRow").size(), 9);
  EXPECT_TRUE(texts(&stats).contains("132 bpm")) << texts(&stats).join('|').toStdString();
  // Without stats the rows go away and the placeholder is the one text left, so the list
  // comparison also catches leftovers.
  renderers.renderStats(std::nullopt);
  EXPECT_EQ(shown(&stats, "statRow").size(), 0);
  EXPECT_EQ(texts(&stats), QStringList{QString::fromStdString(i18n::translate("stats.placeholder"))});
}

TEST_F(TripInfoRenderersTest, MunterTimeOfTwelveKilometresAndNineHundredMetres) {
  TrackStats s;
  s.distanceMeters = 12000;
  s.gainMeters = 900;
  renderers.renderMunterTime(s);
  // The size is asserted first because the next line indexes into the list. A distance of zero
  // afterwards must clear the box, climb or no climb.
  ASSERT_EQ(shown<QLabel>(&munter, "munterValue").size(), 1);
  EXPECT_EQ(shown<QLabel>(&munter, "munterValue")[0]->text(), "6 h 00 min");
  s.distanceMeters = 0;
  renderers.renderMunterTime(s);
  EXPECT_TRUE(texts(&munter).isEmpty());
}

TEST_F(TripInfoRenderersTest, OneCardPerStageOrTheHint) {
  TrackStats s;
  renderers.renderStages(s);
  EXPECT_EQ(texts(&stages), QStringList{QString::fromStdString(i18n::translate("stage.none_hint"))});
  s.stages = std::vector<Stage>(3);
  // The index counts from one, so the third stage carries 3 and reads "Day 3". The start times are
  // in milliseconds and lie 86,400,000 apart, which is one day.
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
  EXPECT_TRUE(lines.contains("8.40 km") || lines.contains("8.4 km")) << lines.join('|').toStdString();
}

TEST_F(TripInfoRenderersTest, WeatherStatesAndOneTilePerDay) {
  // One call takes three kinds of state: loading, no forecast, and a list of days. An empty list
  // must read the same as no forecast.
  renderers.renderWeather(app::WeatherLoading{});
  EXPECT_EQ(texts(&weather), QStringList{"Fetching forecast…"});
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
  // These two amounts straddle the smallest rain that gets a line: 0.05 mm shows none on day 0,
  // while 0.1 mm shows "0.1 mm" on day 1.
  days[0].precipitationMm = 0.05;
  days[1].precipitationMm = 0.1;
  // A missing value must cost only its own place: without a maximum the text is "— / 7°", and
  // without a code the picture label has no pixmap and shows a dash.
  days[2].tempMaxC.reset();
  days[3].code.reset();
  renderers.renderWeather(days);
  const auto tiles = shown(&weather, "weatherDay");
  ASSERT_EQ(tiles.size(), 8);
  ASSERT_EQ(dayTexts(&weather, 0), (QStringList{"Mon", "01/06", "18° / 7°"}));
  EXPECT_EQ(dayTexts(&weather, 1), (QStringList{"Tue", "02/06", "18° / 7°", "0.1 mm"}));
  EXPECT_EQ(dayTexts(&weather, 2), (QStringList{"Wed", "03/06", "— / 7°"}));
  // The picture is drawn; its emoji stays the name read out.
  const QList<QLabel*> pictures = shown<QLabel>(&weather, "weatherPicture");
  ASSERT_EQ(pictures.size(), 8);
  EXPECT_FALSE(pictures[0]->pixmap().isNull());
  EXPECT_EQ(pictures[0]->accessibleName(), "\U0001F32B\uFE0F");
  EXPECT_TRUE(pictures[3]->pixmap().isNull());
  EXPECT_EQ(pictures[3]->text(), "—");
}

TEST(WeatherStrip, PicturesAreReadableAndEachLineStandsLevelAcrossTheDays) {
  i18n::setCurrentLanguage("en");
  const int codes[] = {0, 2, 3, 45, 53, 63, 73, 95};
  std::vector<ForecastDay> days(8);
  for (int i = 0; i < 8; ++i) {
    days[i].date = i18n::CalendarDate(2026, 6, 1 + i);
    days[i].code = codes[i];
    // Day 4 gets two negative temperatures for the long text "-5° / -16°", the hard case for the
    // check on wrapping below.
    days[i].tempMaxC = i == 4 ? -5 : 18.4 + i;
    days[i].tempMinC = i == 4 ? -16 : 6.6;
    // Days 0, 3 and 6 have rain and the others have none. A dry day must still have its rain
    // label, or the line counts compared below would differ.
    days[i].precipitationMm = i % 3 == 0 ? 2.4 : 0.0;
  }
  for (const int width : {1280, 420}) {
    SCOPED_TRACE(width);
    testing::ScreenFixture f(width, 1400);
    f.screen->tripInfo()->renderWeather(days);
    TripInfoSheet* sheet = f.screen->tripInfoSheet();
    sheet->open();
    // Layout work is partly posted as events, so several rounds are run before positions are read.
    for (int k = 0; k < 5; ++k) QApplication::processEvents();
    if (const QByteArray dir = qgetenv("CRESTOVA_SCREENSHOT_DIR"); !dir.isEmpty())
      sheet->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/weather-%1.png").arg(width));
    QWidget* box = shown(sheet, "weatherDay").first()->parentWidget();
    // Each day's lines, top to bottom; the n-th line of every day at the same height.
    std::vector<std::vector<QLabel*>> lines(8);
    // Empty labels are kept here, unlike in dayTexts, because a blank rain line still counts as a
    // line.
    for (QLabel* label : shown<QLabel>(box)) {
      const QVariant day = label->property("weatherDay");
      if (day.isValid()) lines.at(day.toInt()).push_back(label);
    }
    // Weekday, date, picture, temperatures and rain.
    ASSERT_EQ(lines[0].size(), 5u);
    for (int day = 0; day < 8; ++day) {
      ASSERT_EQ(lines[day].size(), lines[0].size()) << day;
      for (std::size_t n = 0; n < lines[0].size(); ++n) {
        EXPECT_EQ(lines[day][n]->y(), lines[0][n]->y()) << "day " << day << " line " << n;
      }
    }
    for (QLabel* picture : shown<QLabel>(box, "weatherPicture")) {
      ASSERT_FALSE(picture->pixmap().isNull());
      EXPECT_GE(picture->pixmap().deviceIndependentSize().height(), 24);
      // Drawn, not a blank square: the picture has colour of its own.
      const QImage image = picture->pixmap().toImage();
      // Counts the pixels that are more than half opaque and wants more than a tenth of the image.
      // An image of 24 by 24 has 576 pixels, so at least 58 must be covered. Both sides count
      // device pixels, so a high pixel ratio does not shift the limit.
      int coloured = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) coloured += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
      }
      EXPECT_GT(coloured, image.width() * image.height() / 10) << picture->accessibleName().toStdString();
    }
    if (width == 1280) {
      // In the wide sheet every temperature fits on one line, "-5° / -16°" too.
      for (int day = 0; day < 8; ++day) {
        // Index 3 is the temperature line, after weekday, date and picture. Its text is measured
        // with word wrap inside the label's own width, so a second line would make the rectangle
        // taller than one font height.
        QLabel* temperature = lines[day][3];
        const QRect wrapped = temperature->fontMetrics().boundingRect(
            temperature->contentsRect(), Qt::TextWordWrap | Qt::AlignHCenter, temperature->text());
        EXPECT_EQ(wrapped.height(), temperature->fontMetrics().height()) << temperature->text().toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace crestova::ui
