#pragma once
// The trip info sheet's frame: statistics, stages with the walking time, weather. The boxes are
// filled by the trip info renderers.

#include "app/screen_events.h"
#include "ui/sheet.h"

class QDateTimeEdit;
class QPushButton;

namespace crestova::ui {

class TripInfoSheet : public Sheet {
  Q_OBJECT

 public:
  TripInfoSheet(const app::ScreenEvents& events, Backdrop* backdrop, QWidget* parent = nullptr);

  QWidget* statsBox;
  QWidget* munterBox;
  QWidget* stagesBox;
  QWidget* weatherBox;
  QPushButton* weatherRefresh;
  // The planned departure, YYYY-MM-DDTHH:MM; edits by the user raise onDepartureChange.
  QDateTimeEdit* departure;
  void setDeparture(const std::string& value);
};

}  // namespace crestova::ui
