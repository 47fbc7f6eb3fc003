#pragma once
// Where the screen gets the marker icon set's pictograms (waypoint flag, kilometre pin, POI kinds):
// the map's icon set supplies them as SVG text, so the panels and the map show the same drawings.

#include <QByteArray>
#include <QPixmap>
#include <QString>
#include <functional>

namespace crestova::ui {

// SVG text of a marker icon id ("poi-hut", "km-pin", ...), or empty when there is none.
using MarkerSvgSource = std::function<QByteArray(const QString& id)>;

// The pictogram at size px, or a null pixmap when the source has none.
QPixmap markerPictogram(const MarkerSvgSource& source, const QString& id, int size);

}  // namespace crestova::ui
