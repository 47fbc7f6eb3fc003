/*
 * Turns a marker's kind into a pixmap. The kind is mapped to an icon id, the caller's SVG source
 * is asked for that id, and if this yields no usable pixmap a badge is painted instead. The
 * painted badge picks its colour and its sign by the same id in two separate chains of tests, so a
 * new id needs an entry in both.
 */
#include "ui/elevation_profile_pictograms.h"

#include <QPainter>
#include <QPainterPath>

#include "ui/icons.h"

namespace crestova::ui {
namespace {

// A round badge in the kind's colour with a white sign, readable at 20 px over the chart.
QPixmap drawnPictogram(const QString& id, int size, qreal dpr) {
  // At size 20 and ratio 2 this is 40 x 40 device pixels, painted as 20 x 20 logical ones, so a
  // unit of the 24 x 24 grid below is about 0.83 logical pixels.
  QPixmap pixmap(QSize(size, size) * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 24.0, size / 24.0);  // drawn on a 24 x 24 grid

  // Each id from profileMarkerIconId() replaces this colour below; it remains only for an id that
  // has no test here.
  QColor badge("#22d3ee");
  if (id == QLatin1String("poi-hut")) badge = QColor("#f59e0b");
  if (id == QLatin1String("poi-shelter")) badge = QColor("#a78bfa");
  if (id == QLatin1String("poi-peak")) badge = QColor("#64748b");
  if (id == QLatin1String("poi-spring") || id == QLatin1String("poi-water")) badge = QColor("#3b82f6");
  if (id == QLatin1String("waypoint-flag")) badge = QColor("#22c55e");
  p.setPen(QPen(QColor("#0b1220"), 1.5));
  p.setBrush(badge);
  p.drawEllipse(QRectF(1.5, 1.5, 21, 21));

  QPen sign(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(sign);
  p.setBrush(Qt::NoBrush);
  QPainterPath path;
  if (id == QLatin1String("poi-hut")) {
    path.moveTo(6.5, 11.5);
    path.lineTo(12, 6.5);
    path.lineTo(17.5, 11.5);
    path.moveTo(8, 10.5);
    path.lineTo(8, 17);
    path.lineTo(16, 17);
    path.lineTo(16, 10.5);
    path.moveTo(11, 17);
    path.lineTo(11, 13.5);
    path.lineTo(13, 13.5);
    path.lineTo(13, 17);
  } else if (id == QLatin1String("poi-shelter")) {
    path.moveTo(5.5, 15);
    path.lineTo(12, 7);
    path.lineTo(18.5, 15);
    path.moveTo(8, 12);
    path.lineTo(8, 17.5);
    path.moveTo(16, 12);
    path.lineTo(16, 17.5);
  } else if (id == QLatin1String("poi-peak")) {
    path.moveTo(5, 17);
    path.lineTo(10.5, 8);
    path.lineTo(13.5, 12.5);
    path.lineTo(15, 10.5);
    path.lineTo(19, 17);
    path.closeSubpath();
  } else if (id == QLatin1String("poi-spring") || id == QLatin1String("poi-water")) {
    path.moveTo(12, 6);
    path.cubicTo(12, 6, 7.5, 11.5, 7.5, 14);
    // The lower half of a circle centred at (12, 14), from its left end through the bottom to its
    // right end. It starts where the first curve stopped, so the drop's outline has no gap.
    path.arcTo(QRectF(7.5, 9.5, 9, 9), 180, 180);
    path.cubicTo(16.5, 11.5, 12, 6, 12, 6);
  } else {
    path.moveTo(8.5, 18);
    path.lineTo(8.5, 6);
    path.moveTo(8.5, 6.5);
    path.lineTo(16.5, 9);
    path.lineTo(8.5, 11.5);
  }
  p.drawPath(path);
  return pixmap;
}

}  // namespace

QString profileMarkerIconId(const std::string& kind) {
  // The match is exact: an empty kind or one in capitals gets the flag.
  if (kind == "hut" || kind == "shelter" || kind == "peak" || kind == "spring" || kind == "water") {
    return QStringLiteral("poi-") + QString::fromStdString(kind);
  }
  return QStringLiteral("waypoint-flag");
}

QPixmap profileMarkerPictogram(const MarkerSvgSource& source, const std::string& kind, int size, qreal dpr) {
  const QString id = profileMarkerIconId(kind);
  // No source, empty data or an SVG that gives a null pixmap all lead to the painted badge.
  if (source) {
    const QByteArray svg = source(id);
    if (!svg.isEmpty()) {
      const QPixmap pixmap = svgPixmap(svg, size, dpr);
      if (!pixmap.isNull()) return pixmap;
    }
  }
  return drawnPictogram(id, size, dpr);
}

}  // namespace crestova::ui
