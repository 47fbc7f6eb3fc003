#pragma once
// The toolbar icon set: 24 x 24 line drawings kept as SVG resources, tinted when rendered.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace crestova::ui {

// Names: play, pause, upload, layers, info, settings, record, reset, fit, close, library, more,
// edit, download, search, logo, chevron-down.
bool hasToolbarIcon(const QString& name);

// The drawing in one colour at size x size logical pixels (device pixel ratio dpr).
QPixmap toolbarPixmap(const QString& name, const QColor& color, int size, qreal dpr = 2.0);
// The same, left and right swapped.
QPixmap mirroredToolbarPixmap(const QString& name, const QColor& color, int size, qreal dpr = 2.0);

// An icon with a normal and a dimmed disabled form.
QIcon toolbarIcon(const QString& name, const QColor& color, int size, bool mirrored = false);

// Any SVG text at size x size; a null pixmap when the text does not parse.
QPixmap svgPixmap(const QByteArray& svg, int size, qreal dpr = 2.0);

}  // namespace crestova::ui
