#pragma once
// The display sheet: the elevation profile, slope colouring and overlay toggles, then the POI kinds.

#include <map>

#include "app/screen.h"
#include "app/screen_events.h"
#include "ui/pictograms.h"
#include "ui/sheet.h"

namespace crestova::ui {

class ToggleControl;

class DisplaySheet : public Sheet {
  Q_OBJECT

 public:
  DisplaySheet(const app::ScreenEvents& events, const app::InitialDisplayValues& initial,
               const MarkerSvgSource& pictograms, Backdrop* backdrop, QWidget* parent = nullptr);

  ToggleControl* elevation;
  ToggleControl* gradient;
  ToggleControl* waypoints;
  ToggleControl* kmMarkers;
  ToggleControl* surface;
  ToggleControl* photos;
  std::map<QString, ToggleControl*> poiKind;

 private:
  app::ScreenEvents events_;
};

}  // namespace crestova::ui
