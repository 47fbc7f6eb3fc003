#include "ui/display_sheet.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/sheet_section.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/toggle_control.h"
#include "ui/widgets.h"

namespace crestova::ui {
namespace {
constexpr int kPictogram = 28;
}

const std::vector<QString>& DisplaySheet::poiKinds() {
  static const std::vector<QString> kinds = {QStringLiteral("hut"), QStringLiteral("shelter"),
                                             QStringLiteral("spring"), QStringLiteral("water"),
                                             QStringLiteral("peak")};
  return kinds;
}

DisplaySheet::DisplaySheet(const app::ScreenCallbacks& callbacks, const app::InitialDisplayValues& initial,
                           const MarkerSvgSource& pictograms, Backdrop* backdrop, QWidget* parent)
    : Sheet(translated("toolbar.display"), translated("settings.close"), backdrop, parent),
      callbacks_(callbacks) {
  addStyleClasses(this, QStringLiteral("sheet-display"));
  setObjectName(QStringLiteral("displaySheet"));
  content()->setSpacing(4);

  auto toggle = [&](const char* title, const char* hint, bool on, std::function<void(bool)> callback,
                    const QString& pictogram = {}) {
    auto* control = new ToggleControl(translated(title), translated(hint), on, std::move(callback),
                                      markerPictogram(pictograms, pictogram, kPictogram), contentWidget());
    content()->addWidget(control);
    return control;
  };
  auto forward = [](const std::function<void(bool)>& callback) {
    return [cb = &callback](bool on) {
      if (*cb) (*cb)(on);
    };
  };

  // The first two are set by the controller right after the build.
  elevation = toggle("settings.show_elevation", "settings.show_elevation_hint", true,
                     forward(callbacks_.onShowElevation));
  gradient = toggle("settings.show_gradient", "settings.show_gradient_hint", true,
                    forward(callbacks_.onShowGradient));
  waypoints = toggle("overlay.waypoints", "overlay.waypoints_hint", initial.showWaypoints,
                     forward(callbacks_.onShowWaypoints), QStringLiteral("waypoint-flag"));
  kmMarkers = toggle("overlay.km_markers", "overlay.km_markers_hint", initial.showKmMarkers,
                     forward(callbacks_.onShowKmMarkers), QStringLiteral("km-pin"));
  surface = toggle("overlay.surface", "overlay.surface_hint", initial.showSurface,
                   forward(callbacks_.onShowSurface));
  photos = toggle("photos.show", "photos.show_hint", initial.showPhotos, forward(callbacks_.onShowPhotos),
                  QStringLiteral("photo-pin"));

  auto* pois = new SheetSection(translated("overlay.pois"), contentWidget());
  pois->body()->setSpacing(4);
  pois->setContentsMargins(0, 18, 0, 0);
  auto* poiHint = makeHint(translated("overlay.pois_hint"), pois);
  poiHint->setContentsMargins(0, 0, 0, 6);
  pois->add(poiHint);
  static const std::map<QString, const char*> titles = {{QStringLiteral("hut"), "poi.kind_hut"},
                                                        {QStringLiteral("shelter"), "poi.kind_shelter"},
                                                        {QStringLiteral("spring"), "poi.kind_spring"},
                                                        {QStringLiteral("water"), "poi.kind_water"},
                                                        {QStringLiteral("peak"), "poi.kind_peak"}};
  for (const QString& kind : poiKinds()) {
    const bool on = std::find(initial.visiblePoiKinds.begin(), initial.visiblePoiKinds.end(),
                              kind.toStdString()) != initial.visiblePoiKinds.end();
    auto* control = new ToggleControl(
        translated(titles.at(kind)), QString(), on,
        [this, kind](bool state) {
          if (callbacks_.onShowPoiKind) callbacks_.onShowPoiKind(kind.toStdString(), state);
        },
        markerPictogram(pictograms, QStringLiteral("poi-") + kind, kPictogram), pois);
    pois->add(control);
    poiKind[kind] = control;
  }
  content()->addWidget(pois);
  content()->addStretch(1);
}

}  // namespace crestova::ui
