/*
 * Builds the sheet once, in the constructor, as three sections stacked in the scrolling order
 * statistics, stages, weather. The named boxes stay empty here and are public so that others can
 * fill them. User actions leave through the event interfaces passed in, and each of the two may be
 * null, in which case its control is disabled or hidden. Departures travel both ways as text:
 * edits go out through the settings events, and setDeparture brings a value in without sending it
 * back out.
 */
#include "ui/trip_info_sheet.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/sheet_section.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/widgets.h"

namespace crestova::ui {
namespace {

// Makes an empty container with its own vertical layout, so whoever fills it can add widgets
// without creating one. The margins are zero because the surrounding section sets the spacing. The
// parent owns the box.
QWidget* makeBox(const QString& name, const QString& classes, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName(name);
  addStyleClasses(box, classes);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  return box;
}

}  // namespace

TripInfoSheet::TripInfoSheet(const app::ScreenEvents& events, Backdrop* backdrop, QWidget* parent)
    : Sheet(translated("toolbar.info"), translated("settings.close"), backdrop, parent) {
  addStyleClasses(this, QStringLiteral("sheet-info"));
  setObjectName(QStringLiteral("tripInfoSheet"));

  auto* stats = new SheetSection(translated("settings.section_stats"), contentWidget());
  statsBox = makeBox(QStringLiteral("statsBox"), QStringLiteral("stats"), stats);
  stats->add(statsBox);
  content()->addWidget(stats);

  auto* stages = new SheetSection(translated("stage.section"), contentWidget());
  munterBox = makeBox(QStringLiteral("munterBox"), QStringLiteral("munter"), stages);
  stagesBox = makeBox(QStringLiteral("stagesBox"), QStringLiteral("stages"), stages);
  // The day the hiker leaves sets sunrise and sunset on the profile.
  auto* departureRow = new QHBoxLayout;
  departureRow->setContentsMargins(0, 0, 0, 0);
  departureRow->addWidget(makeText(translated("trip.departure"), QStringLiteral("stat-label"), stages), 1);
  departure = new QDateTimeEdit(stages);
  departure->setObjectName(QStringLiteral("departureEdit"));
  departure->setAccessibleName(translated("trip.departure"));
  departure->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  departure->setCalendarPopup(true);
  departureRow->addWidget(departure);
  stages->body()->addLayout(departureRow);
  stages->add(munterBox);
  stages->add(stagesBox);
  content()->addWidget(stages);

  // The weather title shares its row with the refresh link at its right end.
  auto* weather = new SheetSection(translated("weather.section"), contentWidget());
  auto* head = new QHBoxLayout;
  head->setContentsMargins(0, 0, 0, 0);
  // The section has already placed its title in the body layout. It is taken out first because a
  // widget can sit in one layout only; removeWidget neither deletes nor hides it.
  weather->body()->removeWidget(weather->titleLabel());
  head->addWidget(weather->titleLabel(), 1);
  weatherRefresh = makeLinkButton(translated("weather.refresh"), weather);
  head->addWidget(weatherRefresh);
  weather->body()->insertLayout(0, head);
  weatherBox = makeBox(QStringLiteral("weatherBox"), QStringLiteral("weather"), weather);
  weather->add(weatherBox);
  weather->add(makeHint(translated("weather.hint"), weather));
  content()->addWidget(weather);
  content()->addStretch(1);

  if (app::SettingsEvents* settings = events.settings) {
    // The lambda copies the pointer, not the events struct, which is only borrowed for the
    // constructor call. The object behind it must outlive this sheet.
    connect(departure, &QDateTimeEdit::dateTimeChanged, this, [settings](const QDateTime& value) {
      settings->onDepartureChange(value.toString(QStringLiteral("yyyy-MM-ddTHH:mm")).toStdString());
    });
  } else {
    departure->setEnabled(false);
  }

  if (app::OutsideDataEvents* outsideData = events.outsideData) {
    connect(weatherRefresh, &QPushButton::clicked, this, [outsideData] { outsideData->onWeatherRefresh(); });
  } else {
    weatherRefresh->hide();
  }
}

// Takes the same form the edit handler sends, such as 2026-07-01T06:15. Text that does not parse,
// including an empty string, leaves the field as it was.
void TripInfoSheet::setDeparture(const std::string& value) {
  const QDateTime parsed = QDateTime::fromString(QString::fromStdString(value), QStringLiteral("yyyy-MM-ddTHH:mm"));
  if (!parsed.isValid()) return;
  // Without the blocker, setting the field would fire dateTimeChanged and report the value as an
  // edit by the user.
  const QSignalBlocker quiet(departure);
  departure->setDateTime(parsed);
}

}  // namespace crestova::ui
