/*
 * Turns a marker kind into an icon id, asks the given source for that SVG and rasterises it; an
 * unset source or empty SVG ends early with a null pixmap.
 */
#include "ui/elevation_profile_pictograms.h"

#include "services/poi_kinds.h"
#include "ui/icons.h"
#include "ui/text.h"

namespace crestova::ui {

QString profileMarkerIconId(const std::string& kind) {
  if (const PoiKind* row = findPoiKind(kind)) return qsView(row->icon);
  return QStringLiteral("waypoint-flag");
}

QPixmap profileMarkerPictogram(const MarkerSvgSource& source, const std::string& kind, int size, qreal dpr) {
  if (!source) return {};
  const QByteArray svg = source(profileMarkerIconId(kind));
  if (svg.isEmpty()) return {};
  return svgPixmap(svg, size, dpr);
}

}  // namespace crestova::ui
