/*
 * Turns track statistics, stages and the forecast into labels, cards and grids inside four
 * existing boxes. A render method returns at once when its box is gone; otherwise it clears the
 * box through emptied() and adds the new content, so calls may repeat and come in any order.
 * Without data, three of the boxes show a hint, while the walking time stays blank. Numbers become
 * text through the i18n formatters and the small helpers at the top.
 */
#include "ui/trip_info_renderers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "i18n/formats.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/weather_pictograms.h"
#include "ui/widgets.h"

namespace crestova::ui {
namespace {

// Removes every child widget and layout item of the box; keeps the box's own layout.
QVBoxLayout* emptied(QWidget* box) {
  auto* layout = qobject_cast<QVBoxLayout*>(box->layout());
  if (!layout) layout = new QVBoxLayout(box);
  while (QLayoutItem* item = layout->takeAt(0)) {
    // A layout does not own its widgets, so a widget taken out is still a child of the box.
    // deleteLater acts only once control is back in the event loop; hiding the widget now keeps it
    // from showing among the new content until then.
    if (QWidget* w = item->widget()) w->deleteLater(), w->hide();
    // One level of nesting is enough: the grids added to the boxes hold widgets directly, and a
    // card's inner layouts go with the card.
    if (QLayout* l = item->layout()) {
      while (QLayoutItem* inner = l->takeAt(0)) {
        if (QWidget* w = inner->widget()) w->deleteLater(), w->hide();
        delete inner;
      }
    }
    // For a nested layout the item is the layout itself, so this deletes the emptied grid too.
    delete item;
  }
  return layout;
}

QLabel* named(QLabel* label, const char* name) {
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QString rounded(double value, const char* unitKey) {
  return QString::number(static_cast<long long>(i18n::roundHalfUp(value))) + " " + translated(unitKey);
}

i18n::CalendarDate localDate(std::int64_t epochMs) {
  // Milliseconds become whole seconds for time_t. localtime_r then gives the date in the machine's
  // time zone, so a start shortly before midnight UTC can fall on the next day.
  const std::time_t t = static_cast<std::time_t>(epochMs / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

QString degrees(const std::optional<double>& c) {
  return c ? QString::number(static_cast<long long>(i18n::roundHalfUp(*c))) + QStringLiteral("°") : QStringLiteral("—");
}

}  // namespace

TripInfoRenderers::TripInfoRenderers(QWidget* statsBox, QWidget* munterBox, QWidget* stagesBox, QWidget* weatherBox)
    : statsBox_(statsBox), munterBox_(munterBox), stagesBox_(stagesBox), weatherBox_(weatherBox) {}

void TripInfoRenderers::renderStats(const std::optional<TrackStats>& stats) {
  // The QPointer turns null when the box is destroyed, so a late call does nothing.
  if (!statsBox_) return;
  QVBoxLayout* box = emptied(statsBox_);
  if (!stats) {
    box->addWidget(named(makeHint(translated("stats.placeholder"), statsBox_), "statsPlaceholder"));
    return;
  }
  std::vector<std::pair<QString, QString>> rows = {
      {translated("stats.distance"), qs(i18n::formatStatDistance(stats->distanceMeters))},
      {translated("stats.duration"), qs(i18n::formatStatDuration(stats->durationSeconds))},
      {translated("stats.elevation_gain"), qs(i18n::formatMeters(stats->gainMeters))},
      {translated("stats.elevation_loss"), qs(i18n::formatMeters(stats->lossMeters))},
      {translated("stats.min_elevation"), qs(i18n::formatMeters(stats->minElevation))},
      {translated("stats.max_elevation"), qs(i18n::formatMeters(stats->maxElevation))},
      {translated("stats.points"), qs(i18n::formatNumber(static_cast<double>(stats->pointCount)))},
  };
  // Sensor values that are absent get no row; the seven rows above are there for any track.
  if (stats->hrAvg) rows.emplace_back(translated("stats.hr_avg"), rounded(*stats->hrAvg, "units.bpm"));
  if (stats->hrMax) rows.emplace_back(translated("stats.hr_max"), rounded(*stats->hrMax, "units.bpm"));
  if (stats->cadenceAvg) rows.emplace_back(translated("stats.cadence_avg"), rounded(*stats->cadenceAvg, "units.rpm"));
  if (stats->powerAvg) rows.emplace_back(translated("stats.power_avg"), rounded(*stats->powerAvg, "units.watts"));
  if (stats->powerMax) rows.emplace_back(translated("stats.power_max"), rounded(*stats->powerMax, "units.watts"));
  // Two columns of label and bold value rows.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* row = new QWidget(statsBox_);
    row->setObjectName(QStringLiteral("statRow"));
    addStyleClasses(row, QStringLiteral("stat-row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    line->addWidget(makeText(rows[i].first, QStringLiteral("stat-label"), row), 1);
    line->addWidget(makeText(rows[i].second, QStringLiteral("stat-value"), row));
    // Fills row by row: indexes 0 and 1 go to row 0, and index 7, the first optional value, to row
    // 3, column 1.
    grid->addWidget(row, static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  box->addLayout(grid);
}

void TripInfoRenderers::renderMunterTime(const std::optional<TrackStats>& stats) {
  if (!munterBox_) return;
  QVBoxLayout* box = emptied(munterBox_);
  // The negated comparison turns away a NaN distance as well as zero. The old row is already gone
  // by then, so no outdated time stays behind.
  if (!stats || !(stats->distanceMeters > 0)) return;
  const double hours = walkingTimeHours(stats->distanceMeters, stats->gainMeters);
  auto* row = new QWidget(munterBox_);
  row->setObjectName(QStringLiteral("munterRow"));
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->addWidget(makeText(translated("stats.munter_time"), QStringLiteral("stat-label"), row), 1);
  line->addWidget(named(makeText(qs(i18n::formatWalkingTime(hours * 3600)), QStringLiteral("stat-value"), row), "munterValue"));
  box->addWidget(row);
}

void TripInfoRenderers::renderStages(const std::optional<TrackStats>& stats) {
  if (!stagesBox_) return;
  QVBoxLayout* box = emptied(stagesBox_);
  // Missing statistics, stages that were not worked out and an empty list all end at the same
  // hint.
  if (!stats || !stats->stages || stats->stages->empty()) {
    box->addWidget(named(makeHint(translated("stage.none_hint"), stagesBox_), "stagesHint"));
    return;
  }
  for (const Stage& stage : *stats->stages) {
    auto* card = new QWidget(stagesBox_);
    card->setObjectName(QStringLiteral("stageCard"));
    addStyleClasses(card, QStringLiteral("stage-card"));
    auto* column = new QVBoxLayout(card);
    auto* head = new QHBoxLayout;
    head->addWidget(makeText(translated("stage.day_n", {{"n", std::to_string(stage.index)}}), QStringLiteral("stage-day"), card), 1);
    head->addWidget(makeText(qs(i18n::formatStageDate(localDate(stage.startTime))), QStringLiteral("stage-date"), card));
    column->addLayout(head);
    auto* cells = new QHBoxLayout;
    cells->addWidget(makeText(qs(i18n::formatStatDistance(stage.distanceMeters)), QStringLiteral("stage-cell"), card), 1);
    cells->addWidget(makeText(QStringLiteral("↑ ") + qs(i18n::formatMeters(stage.gainMeters)), QStringLiteral("stage-cell"), card), 1);
    cells->addWidget(makeText(qs(i18n::formatClock(stage.durationSeconds)), QStringLiteral("stage-cell"), card), 1);
    column->addLayout(cells);
    box->addWidget(card);
  }
}

void TripInfoRenderers::renderWeather(const app::WeatherState& weather) {
  if (!weatherBox_) return;
  QVBoxLayout* box = emptied(weatherBox_);
  if (std::holds_alternative<app::WeatherLoading>(weather)) {
    box->addWidget(named(makeHint(translated("weather.loading"), weatherBox_), "weatherHint"));
    return;
  }
  const auto* days = std::get_if<std::vector<ForecastDay>>(&weather);
  if (!days || days->empty()) {
    box->addWidget(named(makeHint(translated("weather.no_data"), weatherBox_), "weatherHint"));
    return;
  }
  // Eight equal columns a row. Each kind of line is a row of the grid, so weekdays, dates, pictures,
  // temperatures and rain stand level across the days whatever wraps; a tile behind spans a day's rows.
  constexpr int kPicture = 28;
  // One wet day gives the whole strip a rain row. The same 0.1 mm limit decides a day's rain text
  // below; the two must agree, or a text could be left without a row to stand in.
  const bool anyRain = std::any_of(days->begin(), days->end(), [](const ForecastDay& d) {
    return d.precipitationMm && *d.precipitationMm >= 0.1;
  });
  const int rows = anyRain ? 5 : 4;
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(0);
  for (int c = 0; c < 8; ++c) grid->setColumnStretch(c, 1);
  for (std::size_t i = 0; i < days->size(); ++i) {
    const ForecastDay& day = (*days)[i];
    // With rain (rows = 5), index 9 gives top = 1 * 6 = 6 and column 1; grid row 5 is the blank
    // one, kept at least 4 px high.
    const int top = static_cast<int>(i / 8) * (rows + 1);  // a blank row between blocks of eight
    const int column = static_cast<int>(i % 8);
    if (i % 8 == 0 && i > 0) grid->setRowMinimumHeight(top - 1, 4);
    auto* tile = new QWidget(weatherBox_);
    tile->setObjectName(QStringLiteral("weatherDay"));
    tile->setAttribute(Qt::WA_StyledBackground);
    addStyleClasses(tile, QStringLiteral("weather-day"));
    // The tile shares its cells with the day's labels. It is created before them, and later
    // siblings stack on top, so the texts stay visible.
    grid->addWidget(tile, top, column, rows, 1);

    const QString rain = day.precipitationMm && *day.precipitationMm >= 0.1
                             ? qs(i18n::fixedNumber(*day.precipitationMm, 1)) + " mm"
                             : QString();
    // The index is the row within the block; the empty third entry is the picture, set as a pixmap
    // below. Without a rain row the loop stops before the last entry.
    const QString lines[] = {qs(i18n::formatWeekday(day.date)), qs(i18n::formatDayMonth(day.date)), QString(),
                             degrees(day.tempMaxC) + " / " + degrees(day.tempMinC), rain};
    for (int row = 0; row < rows; ++row) {
      static const QString kClasses[] = {
          QStringLiteral("weather-line"), QStringLiteral("weather-line"), QStringLiteral("weather-line"),
          QStringLiteral("weather-line weather-temp"), QStringLiteral("weather-rain")};
      auto* label = makeText(lines[row], kClasses[row], weatherBox_);
      // The labels are children of the box, not of the tile, so this index is what ties them to
      // their day.
      label->setProperty("weatherDay", static_cast<int>(i));
      label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      // The 6 px above the first line and under the last pad the tile, whether that last line is
      // rain or temperature.
      label->setContentsMargins(1, row == 0 ? 6 : 1, 1, row == rows - 1 ? 6 : 1);
      if (row == 2) {
        label->setObjectName(QStringLiteral("weatherPicture"));
        label->setPixmap(weatherPixmap(weatherPicture(day.code), kPicture, weatherBox_->devicePixelRatioF()));
        label->setAccessibleName(qs(weatherIcon(day.code)));
        // weatherPixmap gives a null pixmap for None; a dash then fills the place.
        if (label->pixmap().isNull()) label->setText(QStringLiteral("—"));
        label->setMinimumHeight(kPicture + 2);
      } else {
        // Where "-5° / -16°" is wider than a day's column, it breaks after the slash instead of widening
        // the strip past the sheet.
        label->setWordWrap(true);
      }
      grid->addWidget(label, top + row, column);
    }
  }
  box->addLayout(grid);
}

}  // namespace crestova::ui
