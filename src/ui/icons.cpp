/*
 * Loads SVG drawings from the compiled-in resources, tints them by replacing text in the SVG and
 * renders them to pixmaps. Sources are cached by name, while pixmaps are rendered anew on each
 * call. A name without a drawing gives empty text, which becomes a null pixmap further on.
 */
#include "ui/icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include "ui/theme.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this function outside it.
static void initUiResources() { Q_INIT_RESOURCE(ui_resources); }

namespace crestova::ui {
namespace {

QByteArray iconSource(const QString& name) {
  static bool initialised = false;
  if (!initialised) {
    // The resources live in a static library; the linker would drop them unreferenced.
    initUiResources();
    initialised = true;
  }
  static QHash<QString, QByteArray> cache;
  auto it = cache.find(name);
  if (it != cache.end()) return it.value();
  QFile file(QStringLiteral(":/crestova/icons/%1.svg").arg(name));
  QByteArray text;
  if (file.open(QIODevice::ReadOnly)) text = file.readAll();
  // Failed reads are cached too, as empty text, so a missing icon is looked up only once.
  cache.insert(name, text);
  return text;
}

}  // namespace

bool hasToolbarIcon(const QString& name) { return !iconSource(name).isEmpty(); }

QPixmap svgPixmap(const QByteArray& svg, int size, qreal dpr) {
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  // Size 20 at ratio 2 allocates 40 x 40 pixels; with the ratio set before painting starts, the
  // drawing still uses coordinates from 0 to 20.
  QPixmap pixmap(QSize(size, size) * dpr);
  pixmap.fill(Qt::transparent);
  pixmap.setDevicePixelRatio(dpr);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, size, size));
  return pixmap;
}

QPixmap toolbarPixmap(const QString& name, const QColor& color, int size, qreal dpr) {
  QByteArray svg = iconSource(name);
  if (svg.isEmpty()) return {};
  // Changes a detached copy, not the cached text. HexRgb carries no alpha, so transparency is
  // applied to the finished pixmap below.
  svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
  QPixmap pixmap = svgPixmap(svg, size, dpr);
  if (color.alpha() < 255 && !pixmap.isNull()) {
    QPixmap faded(pixmap.size());
    faded.fill(Qt::transparent);
    faded.setDevicePixelRatio(dpr);
    QPainter painter(&faded);
    painter.setOpacity(color.alphaF());
    painter.drawPixmap(0, 0, pixmap);
    painter.end();
    return faded;
  }
  return pixmap;
}

QPixmap mirroredToolbarPixmap(const QString& name, const QColor& color, int size, qreal dpr) {
  const QPixmap pixmap = toolbarPixmap(name, color, size, dpr);
  if (pixmap.isNull()) return pixmap;
  QPixmap mirrored = QPixmap::fromImage(pixmap.toImage().mirrored(true, false));
  // Keeps 40 physical pixels at ratio 2 measuring 20 logical ones.
  mirrored.setDevicePixelRatio(pixmap.devicePixelRatio());
  return mirrored;
}

QIcon toolbarIcon(const QString& name, const QColor& color, int size, bool mirrored) {
  const auto pixmap = [&](const QColor& c) {
    return mirrored ? mirroredToolbarPixmap(name, c, size) : toolbarPixmap(name, c, size);
  };
  QIcon icon;
  icon.addPixmap(pixmap(color), QIcon::Normal);
  icon.addPixmap(pixmap(color), QIcon::Active);
  QColor dimmed = color;
  // Replaces the colour's own alpha rather than scaling it.
  dimmed.setAlphaF(0.35);
  icon.addPixmap(pixmap(dimmed), QIcon::Disabled);
  return icon;
}

}  // namespace crestova::ui
