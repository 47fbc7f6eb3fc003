/*
 * Builds the sheet's switches, all in the constructor: a column of general ones, then a section
 * with one switch per kind in kPoiKinds. Each starts from a given value and passes its changes to
 * one of the event roles, any of which may be null. Every switch is created regardless, so the
 * member pointers are set even for a role that is absent, and the last lines hide those that
 * depend on one.
 */
#include "ui/display_sheet.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>

#include "services/poi_kinds.h"
#include "ui/sheet_section.h"
#include "ui/style_class.h"
#include "ui/text.h"
#include "ui/toggle_control.h"
#include "ui/widgets.h"

namespace crestova::ui {
namespace {
constexpr int kPictogram = 28;
}

DisplaySheet::DisplaySheet(const app::ScreenEvents& events, const app::InitialDisplayValues& initial,
                           const MarkerSvgSource& pictograms, Backdrop* backdrop, QWidget* parent)
    : Sheet(translated("toolbar.display"), translated("settings.close"), backdrop, parent), events_(events) {
  addStyleClasses(this, QStringLiteral("sheet-display"));
  setObjectName(QStringLiteral("displaySheet"));
  content()->setSpacing(4);

  // Makes a switch, appends it to the column and returns it, so the order of the calls below is
  // the order on screen. It captures by reference and must not be kept beyond the constructor.
  auto toggle = [&](const char* title, const char* hint, bool on, std::function<void(bool)> callback,
                    const QString& pictogram = {}) {
    auto* control = new ToggleControl(translated(title), translated(hint), on, std::move(callback),
                                      markerPictogram(pictograms, pictogram, kPictogram), contentWidget());
    content()->addWidget(control);
    return control;
  };
  // A switch of a feature the application does not offer is hidden.
  auto forward = [](auto* role, void (std::remove_pointer_t<decltype(role)>::*handler)(bool)) {
    // Copies the role pointer and the handler, so the callback does not depend on the
    // constructor's locals. The role is taken as it is now; if null, the switch does nothing.
    return [role, handler](bool on) {
      if (role) (role->*handler)(on);
    };
  };

  // The first two are set by the controller right after the build.
  elevation = toggle("settings.show_elevation", "settings.show_elevation_hint", true,
                     forward(events_.display, &app::DisplayEvents::onShowElevation));
  gradient = toggle("settings.show_gradient", "settings.show_gradient_hint", true,
                    forward(events_.display, &app::DisplayEvents::onShowGradient));
  waypoints =
      toggle("overlay.waypoints", "overlay.waypoints_hint", initial.showWaypoints,
             forward(events_.display, &app::DisplayEvents::onShowWaypoints), QStringLiteral("waypoint-flag"));
  kmMarkers = toggle("overlay.km_markers", "overlay.km_markers_hint", initial.showKmMarkers,
                     forward(events_.markers, &app::MarkerEvents::onShowKmMarkers), QStringLiteral("km-pin"));
  surface = toggle("overlay.surface", "overlay.surface_hint", initial.showSurface,
                   forward(events_.outsideData, &app::OutsideDataEvents::onShowSurface));
  photos = toggle("photos.show", "photos.show_hint", initial.showPhotos,
                  forward(events_.photos, &app::PhotoEvents::onShowPhotos), QStringLiteral("photo-pin"));

  auto* pois = new SheetSection(translated("overlay.pois"), contentWidget());
  pois->body()->setSpacing(4);
  pois->setContentsMargins(0, 18, 0, 0);
  auto* poiHint = makeHint(translated("overlay.pois_hint"), pois);
  poiHint->setContentsMargins(0, 0, 0, 6);
  pois->add(poiHint);
  for (const PoiKind& kind : kPoiKinds) {
    // An owned copy, because the callback below keeps the id after the loop has moved on.
    const std::string id(kind.id);
    // On only if the id is among the visible kinds: an empty list turns all of them off, and a
    // listed id that matches no kind has no effect.
    const bool on = std::find(initial.visiblePoiKinds.begin(), initial.visiblePoiKinds.end(), id) !=
                    initial.visiblePoiKinds.end();
    auto* control = new ToggleControl(
        translated(kind.labelKey), QString(), on,
        [this, id](bool state) {
          if (events_.outsideData) events_.outsideData->onShowPoiKind(id, state);
        },
        markerPictogram(pictograms, qsView(kind.icon), kPictogram), pois);
    pois->add(control);
    // Filed under the kind's id so that a single switch can be found later.
    poiKind[qs(id)] = control;
  }
  content()->addWidget(pois);
  // Takes up the spare height, which keeps the rows together at the top.
  content()->addStretch(1);

  // Hiding the section hides its heading, hint and switches with it. Without outsideData, for
  // example, both the surface switch and the whole section disappear, while the photo switch
  // depends on its own role alone.
  kmMarkers->setVisible(events_.markers != nullptr);
  surface->setVisible(events_.outsideData != nullptr);
  photos->setVisible(events_.photos != nullptr);
  pois->setVisible(events_.outsideData != nullptr);
}

}  // namespace crestova::ui
