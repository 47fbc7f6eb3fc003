#pragma once
// The trip info sheet's frame: statistics, stages with the walking time, weather. The boxes are
// filled by the trip info renderers.

#include "app/screen_events.h"
#include "ui/sheet.h"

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
};

}  // namespace crestova::ui
