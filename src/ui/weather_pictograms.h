#pragma once
// The weather strip's pictures, drawn here: the emoji of the icon table depend on a colour emoji font
// the machine may lack (one showed as a pale square) and read poorly at the strip's size.

#include <QPixmap>

#include "services/forecast.h"

namespace crestova::ui {

// The picture at size × size logical pixels for a screen of devicePixelRatio; null for None.
QPixmap weatherPixmap(WeatherPicture picture, int size, qreal devicePixelRatio = 1.0);

}  // namespace crestova::ui
