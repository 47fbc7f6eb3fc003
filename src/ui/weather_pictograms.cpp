/*
 * Paints small weather pictures with QPainter, using neither fonts nor image files. weatherPixmap
 * prepares a transparent pixmap and scales the painter, so the helpers work in fixed grid units.
 * Pictures are layered from back to front: the sun first, then the cloud over it, then rain, snow
 * or a bolt.
 */
#include "ui/weather_pictograms.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace crestova::ui {
namespace {

const QColor kSun{0xfa, 0xcc, 0x15};
const QColor kCloud{0xcb, 0xd5, 0xe1};
const QColor kRain{0x38, 0xbd, 0xf8};
const QColor kSnow{0xf8, 0xfa, 0xfc};

// All drawings on a 24 × 24 grid.
void drawSun(QPainter& p, QPointF centre, double radius) {
  p.setPen(QPen(kSun, 1.8, Qt::SolidLine, Qt::RoundCap));
  // Eight rays 45° apart; for radius 5 they run from 7 to 9.5 units off the centre.
  for (int i = 0; i < 8; ++i) {
    const double a = i * std::numbers::pi / 4;
    const QPointF d(std::cos(a), std::sin(a));
    p.drawLine(centre + d * (radius + 2.0), centre + d * (radius + 4.5));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(kSun);
  p.drawEllipse(centre, radius, radius);
}

// The cloud is 12 units high: with top 3 it ends at 15, clear of the drops, which start at 17.
void drawCloud(QPainter& p, double top) {
  QPainterPath cloud;
  cloud.setFillRule(Qt::WindingFill);  // the puffs merge into one outline
  cloud.addEllipse(QRectF(3, top + 4, 9, 8));
  cloud.addEllipse(QRectF(7.5, top, 10, 10));
  cloud.addEllipse(QRectF(13, top + 3.5, 8, 8.5));
  cloud.addRoundedRect(QRectF(3, top + 7, 18, 5), 2.5, 2.5);
  p.setPen(QPen(QColor(0x0b, 0x12, 0x20), 1.2));
  p.setBrush(kCloud);
  // simplified() drops the inner edges, so the dark pen follows only the outer shape.
  p.drawPath(cloud.simplified());
}

void drawDrops(QPainter& p, const QColor& colour, int count) {
  p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < count; ++i) {
    // Spreads the drops from x = 7 to 17: three start at 7, 12 and 17, two at 7 and 17. The max
    // avoids a division by zero for a single drop.
    const double x = 7 + i * (10.0 / std::max(1, count - 1));
    p.drawLine(QPointF(x, 17), QPointF(x - 1.5, 21));
  }
}

void drawFlakes(QPainter& p) {
  p.setPen(QPen(kSnow, 1.4, Qt::SolidLine, Qt::RoundCap));
  for (const double x : {7.5, 12.0, 16.5}) {
    const QPointF c(x, 19);
    for (int i = 0; i < 3; ++i) {
      const double a = i * std::numbers::pi / 3;
      const QPointF d(2.2 * std::cos(a), 2.2 * std::sin(a));
      p.drawLine(c - d, c + d);
    }
  }
}

}  // namespace

QPixmap weatherPixmap(WeatherPicture picture, int size, qreal devicePixelRatio) {
  if (picture == WeatherPicture::None) return {};
  QPixmap pixmap(QSize(size, size) * devicePixelRatio);
  // Size 28 at ratio 2 gives 56 device pixels. With the ratio set, the painter works in logical
  // pixels, so the scale below needs only size / 24.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 24.0, size / 24.0);
  switch (picture) {
    case WeatherPicture::Sun:
      drawSun(p, {12, 12}, 5);
      break;
    case WeatherPicture::SunBehindCloud:
      drawSun(p, {15, 8}, 3.8);
      drawCloud(p, 8);
      break;
    case WeatherPicture::Cloud:
      drawCloud(p, 6);
      break;
    case WeatherPicture::Fog:
      p.setPen(QPen(kCloud, 2.2, Qt::SolidLine, Qt::RoundCap));
      for (const double y : {7.0, 12.0, 17.0})
        p.drawLine(QPointF(y == 12 ? 3 : 5, y), QPointF(y == 12 ? 19 : 21, y));
      break;
    case WeatherPicture::SunBehindRain:
      drawSun(p, {15, 6}, 3.5);
      drawCloud(p, 4);
      drawDrops(p, kRain, 2);
      break;
    case WeatherPicture::Rain:
      drawCloud(p, 3);
      drawDrops(p, kRain, 3);
      break;
    case WeatherPicture::Snow:
      drawCloud(p, 3);
      drawFlakes(p);
      break;
    case WeatherPicture::Thunder: {
      drawCloud(p, 2);
      // The bolt starts at y = 13, one unit above the cloud's lower edge at 14, so the two join.
      QPolygonF bolt({{12.5, 13}, {9, 18.5}, {11.8, 18.5}, {10.5, 23}, {15.5, 16.5}, {12.6, 16.5}, {14, 13}});
      p.setPen(Qt::NoPen);
      p.setBrush(kSun);
      p.drawPolygon(bolt);
      break;
    }
    case WeatherPicture::None:
      break;
  }
  return pixmap;
}

}  // namespace crestova::ui
