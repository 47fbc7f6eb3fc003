// The profile's painting: a cached layer with everything but the cursor, and the cursor over it.
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "profile/chart_space.h"
#include "profile/sun_markers.h"
#include "ui/elevation_profile.h"
#include "ui/elevation_profile_look.h"
#include "ui/text.h"
#include "ui/theme.h"

namespace crestova::ui {
namespace {

using profile::ChartPoint;
using profile_look::kCursorDotRadius;
using profile_look::kGlow;
using profile_look::pixelFont;
using profile_look::withAlpha;

// A dashed cosmetic pen: Qt counts dashes in pen widths, the chart's look counts them in pixels.
QPen dashedPen(const QColor& color, double width, double on, double off) {
  QPen pen(color, width, Qt::CustomDashLine, Qt::FlatCap);
  pen.setCosmetic(true);
  // For example, 3 px on and 3 px off with a 1.2 px pen become 2.5 pen widths each.
  pen.setDashPattern({on / width, off / width});
  return pen;
}

// Centre of a pixel row or column, so that 1 px lines stay sharp.
double crisp(double v) { return std::floor(v) + 0.5; }

// Text over the chart: a thin dark halo keeps it readable where it crosses a line or the fill.
void drawHaloText(QPainter& p, const QRectF& box, int flags, const QString& text, const QColor& color) {
  // The shifted dark copies come first, so that the text itself ends up on top of them.
  p.setPen(withAlpha(theme::kBackground, 0.55));
  for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)}) {
    p.drawText(box.translated(offset), flags, text);
  }
  p.setPen(color);
  p.drawText(box, flags, text);
}

const QColor kSunriseLine("#fbbf24");
const QColor kSunsetLine("#fb923c");
const QColor kSunriseText("#fde68a");
const QColor kSunsetText("#fed7aa");
const QColor kGridText("#cbd5e1");
const QColor kHeartRate("#f43f5e");

// In chart units of height, like kCursorDotRadius: with a drawing area 50 px high the dot's radius
// is 0.8 px.
constexpr double kStemRadius = 1.6;
constexpr int kSunLabelTop = 22;
constexpr int kGridLabelLeft = 12;
constexpr int kEndLabelInset = 14;
constexpr int kEndLabelLift = 6;

}  // namespace

// Only marks the layer as stale. The rebuild waits for the next paintEvent(), so several changes
// in a row cost a single rebuild.
void ElevationProfile::invalidateStatic() {
  staticDirty_ = true;
  update();
}

void ElevationProfile::rebuildStaticLayer() {
  staticDirty_ = false;
  const qreal dpr = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * dpr).toSize();
  // A bar without any area gets a null layer, which paintEvent() tests for before copying.
  if (pixels.isEmpty()) {
    staticLayer_ = QPixmap();
    return;
  }
  // A pixmap of the right size is used again, so it still holds the previous picture until fill()
  // clears it. With the pixel ratio set before the painter starts, paintStatic() can work in the
  // widget's logical coordinates.
  if (staticLayer_.size() != pixels) staticLayer_ = QPixmap(pixels);
  staticLayer_.setDevicePixelRatio(dpr);
  staticLayer_.fill(Qt::transparent);
  QPainter painter(&staticLayer_);
  paintStatic(painter);
}

void ElevationProfile::paintStatic(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  const double w = width();
  const double h = height();

  // The bar.
  QPainterPath bar;
  // Inset by half a pixel, so that the 1 px outline lies wholly inside the widget and on whole
  // pixels.
  bar.addRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 12, 12);
  p.fillPath(bar, withAlpha(theme::kBackground, 0.72));
  p.setPen(QPen(withAlpha(Qt::white, 0.06), 1));
  p.drawPath(bar);

  const QRectF area = drawingArea();
  const bool drawable = series_.drawable() && w > 0 && h > 0;

  p.save();
  // The clip is slightly larger than the drawing area, so that strokes running along its edge are
  // not cut in half. It lasts until restore(), which comes before the texts.
  p.setClipRect(area.adjusted(-2, -1, 2, 1));
  // Grid.
  p.setPen(dashedPen(withAlpha(Qt::white, 0.22), 1, 3, 3));
  for (const auto& line : grid_) {
    // Snapped after mapping to pixels: a line at 37.8 is drawn at 37.5, filling one pixel row
    // instead of smearing over two.
    const double y = crisp(toPixels(0, line.y).y());
    p.drawLine(QPointF(toPixels(profile::kSideMargin, 0).x(), y),
               QPointF(toPixels(profile::kChartWidth - profile::kSideMargin, 0).x(), y));
  }
  // Sunrise and sunset.
  if (drawable) {
    for (const auto& mark : sunMarks_) {
      const bool rise = mark.kind == SunMarker::Kind::Sunrise;
      // The distance becomes a fraction of the track, then a chart x, then a pixel. The division
      // needs a real total distance, hence the drawable test around both passes over the sun
      // marks.
      const double x = crisp(toPixels(profile::chartX(mark.cumDist / series_.totalDist), 0).x());
      p.setPen(dashedPen(withAlpha(rise ? kSunriseLine : kSunsetLine, 0.7), 1.2, 3, 3));
      p.drawLine(QPointF(x, toPixels(0, 6).y()), QPointF(x, toPixels(0, 96).y()));
    }
  }
  // Marker stems: round dots, sized by the chart's height so the stretch does not flatten them.
  const double stem = kStemRadius / profile::kChartHeight * area.height();
  QPen stemPen(theme::kBackground, 1.5);
  stemPen.setCosmetic(true);
  p.setPen(stemPen);
  p.setBrush(withAlpha(Qt::white, 0.85));
  for (const auto& marker : markers_) p.drawEllipse(toPixels(marker.point), stem, stem);
  p.setBrush(Qt::NoBrush);

  // Elevation fill and line.
  const auto polygon = [this](const std::vector<ChartPoint>& points) {
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const auto& point : points) poly << toPixels(point);
    return poly;
  };
  if (!line_.points.empty()) {
    // The fill has no pen: drawPolygon() closes the shape, and a pen would stroke its closing
    // edges too. The visible line is drawn separately, as an open polyline.
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(theme::kAccent, 0.18));
    p.drawPolygon(polygon(line_.fill()));
    p.setBrush(Qt::NoBrush);
    QPen linePen(theme::kAccent, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    linePen.setCosmetic(true);
    p.setPen(linePen);
    p.drawPolyline(polygon(line_.outline()));
  }
  if (heartRate_.size() >= 2) {
    QPen hrPen(withAlpha(kHeartRate, 0.85), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    hrPen.setCosmetic(true);
    p.setPen(hrPen);
    p.drawPolyline(polygon(heartRate_));
  }
  p.restore();

  // Texts, in pixels.
  const double labelBand = std::max(1.0, h - 12);
  p.setFont(pixelFont(font(), 9));
  for (const auto& line : grid_) {
    // The band leaves out the top and bottom insets, 8 + 4 = 12 px. In a bar 112 px high the band
    // is 100 px, so a line at chart y 50 has its label centred at 8 + 50 = 58, in a box from 50 to
    // 66.
    const double centre = kInsetTop + line.y / profile::kChartHeight * labelBand;
    drawHaloText(p, QRectF(kGridLabelLeft, centre - 8, w, 16), Qt::AlignLeft | Qt::AlignVCenter,
                 qs(line.label), withAlpha(kGridText, 0.78));
  }
  if (drawable) {
    p.setFont(pixelFont(font(), 9, true));
    // Measured after the bold font is set, so that the widths below fit the text as drawn.
    const QFontMetricsF metrics(p.font());
    for (const auto& mark : sunMarks_) {
      const bool rise = mark.kind == SunMarker::Kind::Sunrise;
      const QString text = qs(sunMarkerLabel(mark));
      const double x = toPixels(profile::chartX(mark.cumDist / series_.totalDist), 0).x();
      const double tw = metrics.horizontalAdvance(text) + 2;
      drawHaloText(p, QRectF(x - tw / 2, kSunLabelTop, tw, metrics.height()), Qt::AlignCenter, text,
                   rise ? kSunriseText : kSunsetText);
    }
  }
  p.setFont(pixelFont(font(), 10, true));
  // Both end labels share one box and differ only in alignment. Its width stops at zero in a bar
  // narrower than the two 14 px insets.
  const QRectF ends(kEndLabelInset, 0, std::max(0.0, w - 2 * kEndLabelInset), h - kEndLabelLift);
  drawHaloText(p, ends, Qt::AlignLeft | Qt::AlignBottom, startLabel_, theme::kDimText);
  drawHaloText(p, ends, Qt::AlignRight | Qt::AlignBottom, endLabel_, theme::kDimText);
}

void ElevationProfile::paintCursor(QPainter& p) const {
  if (!cursor_ || !series_.drawable()) return;
  const QRectF area = drawingArea();
  const QPointF dot = toPixels(cursor_->x, cursor_->y);
  p.setRenderHint(QPainter::Antialiasing);
  // Only the line is snapped to a pixel column; the dot keeps its exact place, so the two can be
  // up to half a pixel apart.
  const double x = crisp(dot.x());
  p.setPen(dashedPen(withAlpha(Qt::white, 0.7), 1, 2, 3));
  p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));

  // The dot scales with the chart's height while the glow adds a fixed 5 px: in an area 80 px high
  // the dot's radius is 4 px and the glow's 9 px.
  const double r = kCursorDotRadius / profile::kChartHeight * area.height();
  QRadialGradient glow(dot, r + kGlow);
  glow.setColorAt(0.0, withAlpha(theme::kAccent, 0.55));
  glow.setColorAt(1.0, withAlpha(theme::kAccent, 0.0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(dot, r + kGlow, r + kGlow);
  QPen outline(theme::kAccent, 2);
  outline.setCosmetic(true);
  p.setPen(outline);
  p.setBrush(Qt::white);
  p.drawEllipse(dot, r, r);
}

void ElevationProfile::paintEvent(QPaintEvent* event) {
  // Rebuilt here at the latest, before anything is copied from the layer.
  if (staticDirty_) rebuildStaticLayer();
  QPainter painter(this);
  if (!staticLayer_.isNull()) {
    const qreal dpr = staticLayer_.devicePixelRatio();
    for (const QRect& r : event->region()) {
      // The target is in logical pixels, the source in the layer's device pixels: at a ratio of 2,
      // a strip at x 100 and 20 wide is read from x 200, 40 wide. Copying just the exposed
      // rectangles keeps a cursor move cheap.
      painter.drawPixmap(r, staticLayer_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
    }
  }
  // Drawn straight onto the widget and never into the layer, so moving the cursor does not make
  // the layer stale. The position label is not drawn here: the pill is a widget of its own.
  paintCursor(painter);
}

}  // namespace crestova::ui
