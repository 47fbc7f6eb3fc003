#pragma once
// Pictograms of the profile's marker buttons: the marker icon set's drawing for the kind, or a
// simple drawing of our own while the icon set has none.

#include <QPixmap>
#include <QString>
#include <string>

#include "ui/pictograms.h"

namespace crestova::ui {

// "poi-hut", "poi-shelter", "poi-peak", "poi-spring", "poi-water"; "waypoint-flag" for waypoints and
// any other kind.
QString profileMarkerIconId(const std::string& kind);

// The pictogram of a marker kind at size x size logical pixels.
QPixmap profileMarkerPictogram(const MarkerSvgSource& source, const std::string& kind, int size, qreal dpr);

}  // namespace crestova::ui
