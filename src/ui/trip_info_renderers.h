#pragma once
// Fills the trip info sheet's boxes: statistics, walking time, stage cards and the weather strip.
// Each call empties its box and rebuilds it from the value given; nothing is kept.

#include <QPointer>

#include "app/trip_info_view.h"

class QWidget;

namespace crestova::ui {

class TripInfoRenderers : public app::TripInfoView {
 public:
  // The boxes belong to the sheet.
  TripInfoRenderers(QWidget* statsBox, QWidget* munterBox, QWidget* stagesBox, QWidget* weatherBox);

  void renderStats(const std::optional<TrackStats>& stats) override;
  void renderMunterTime(const std::optional<TrackStats>& stats) override;
  void renderStages(const std::optional<TrackStats>& stats) override;
  void renderWeather(const app::WeatherState& weather) override;

 private:
  QPointer<QWidget> statsBox_, munterBox_, stagesBox_, weatherBox_;
};

}  // namespace crestova::ui
