/*
 * Fetches an icon's SVG text and renders it, stopping early at an empty source, id or text.
 */
#include "ui/pictograms.h"

#include "ui/icons.h"

namespace crestova::ui {

QPixmap markerPictogram(const MarkerSvgSource& source, const QString& id, int size) {
  if (!source || id.isEmpty()) return {};
  const QByteArray svg = source(id);
  if (svg.isEmpty()) return {};
  return svgPixmap(svg, size);
}

}  // namespace crestova::ui
