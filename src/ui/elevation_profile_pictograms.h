#pragma once
// Pictograms of the profile's marker buttons: the marker icon set's drawing for the kind.

#include <QPixmap>
#include <QString>
#include <string>

#include "ui/pictograms.h"

namespace crestova::ui {

// The POI kind's icon id ("poi-hut", ...); "waypoint-flag" for waypoints and any other kind.
QString profileMarkerIconId(const std::string& kind);

// The pictogram of a marker kind at size x size logical pixels; null when the source has none.
QPixmap profileMarkerPictogram(const MarkerSvgSource& source, const std::string& kind, int size, qreal dpr);

}  // namespace crestova::ui
