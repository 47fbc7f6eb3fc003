#pragma once
// How much relief a picture of the map shows: a flat, unshaded map has little spread of brightness
// and almost no texture; shaded terrain has both.

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

namespace crestova::testing_support {

struct Relief {
  double spread = 0;   // standard deviation of brightness
  double texture = 0;  // mean brightness step between neighbouring pixels
};

// Over the map below the controls and above the attribution.
inline Relief reliefOf(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const int top = 80, bottom = image.height() - 40;
  double sum = 0, sumSquares = 0, steps = 0;
  long count = 0, stepCount = 0;
  std::vector<double> previous(image.width(), -1);
  for (int y = top; y < bottom; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    double left = -1;
    for (int x = 0; x < image.width(); ++x) {
      const double l = 0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x]);
      sum += l;
      sumSquares += l * l;
      ++count;
      if (left >= 0) {
        steps += std::abs(l - left);
        ++stepCount;
      }
      if (previous[x] >= 0) {
        steps += std::abs(l - previous[x]);
        ++stepCount;
      }
      left = previous[x] = l;
    }
  }
  const double mean = sum / count;
  return {std::sqrt(std::max(0.0, sumSquares / count - mean * mean)), steps / stepCount};
}

}  // namespace crestova::testing_support
