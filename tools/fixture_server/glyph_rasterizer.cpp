/*
 * Turns the glyphs of one range of 256 code points into signed-distance bitmaps. Each outline is
 * filled on a grid four times finer than the output, and two distance transforms measure how far
 * every fine cell lies from the shape and from its surroundings. Their difference, sampled once
 * per output pixel, becomes a byte. The transforms work on squared distances, one column or row at
 * a time, so the root is taken only at the end.
 */
#include "fixture_server/glyph_rasterizer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace crestova::fixture {
namespace {

constexpr int kBuffer = 3;               // SDF border the renderer expects around each glyph
constexpr int kSupersample = 4;          // coverage is traced at this many sub-pixels per pixel
constexpr double kRadius = 8.0;          // distances the SDF spans, in pixels
constexpr double kCutoff = 0.25;         // where the outline sits: 255 * (1 - cutoff) = 191
constexpr double kTopAdjustment = 27.0;  // baseline to the renderer's line origin, as its own glyphs use

// One-dimensional squared distance transform (Felzenszwalb and Huttenlocher).
void transform1d(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                 std::vector<double>& z) {
  // f holds the starting cost per position and must not be empty. v lists the positions whose
  // parabolas form the lower envelope and z the borders between them, so z needs one slot more
  // than f.
  const int n = static_cast<int>(f.size());
  int k = 0;
  v[0] = 0;
  z[0] = -std::numeric_limits<double>::infinity();
  z[1] = std::numeric_limits<double>::infinity();
  for (int q = 1; q < n; ++q) {
    double s = 0.0;
    while (true) {
      const int r = v[static_cast<std::size_t>(k)];
      // Where the parabolas rooted at q and r cross. If that is not right of the border where r's
      // section begins, r is hidden and dropped. For f = {0, far, 0} the crossing of 2 with 1 lies
      // far to the left, so 1 goes, and 2 then meets 0 at 4 / 4 = 1.
      s = ((f[static_cast<std::size_t>(q)] + q * q) - (f[static_cast<std::size_t>(r)] + r * r)) /
          (2.0 * (q - r));
      if (s > z[static_cast<std::size_t>(k)] || k == 0) break;
      --k;
    }
    if (s <= z[static_cast<std::size_t>(k)]) s = z[static_cast<std::size_t>(k)];
    ++k;
    v[static_cast<std::size_t>(k)] = q;
    z[static_cast<std::size_t>(k)] = s;
    z[static_cast<std::size_t>(k) + 1] = std::numeric_limits<double>::infinity();
  }
  k = 0;
  // Borders rise with k, so one forward sweep finds the section for each q. The example above
  // gives d = {0, 1, 0}.
  for (int q = 0; q < n; ++q) {
    while (z[static_cast<std::size_t>(k) + 1] < q) ++k;
    const int r = v[static_cast<std::size_t>(k)];
    d[static_cast<std::size_t>(q)] = (q - r) * (q - r) + f[static_cast<std::size_t>(r)];
  }
}

// Squared distance from every cell to the nearest cell where `target` holds.
std::vector<double> squaredDistances(const std::vector<bool>& target, int w, int h) {
  // Must stay finite: two infinite cells would give NaN in the crossing formula.
  const double far = 1e12;
  std::vector<double> grid(target.size());
  for (std::size_t i = 0; i < target.size(); ++i) grid[i] = target[i] ? 0.0 : far;
  const int n = std::max(w, h);
  std::vector<double> f(static_cast<std::size_t>(n)), d(static_cast<std::size_t>(n)),
      z(static_cast<std::size_t>(n) + 1);
  std::vector<int> v(static_cast<std::size_t>(n));
  for (int x = 0; x < w; ++x) {
    f.resize(static_cast<std::size_t>(h));
    d.resize(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) f[static_cast<std::size_t>(y)] = grid[static_cast<std::size_t>(y * w + x)];
    transform1d(f, d, v, z);
    for (int y = 0; y < h; ++y) grid[static_cast<std::size_t>(y * w + x)] = d[static_cast<std::size_t>(y)];
  }
  // Rows run on the column results, which adds the two squares: a target 4 rows and 3 columns away
  // gives 16, then 9 + 16 = 25.
  for (int y = 0; y < h; ++y) {
    f.assign(grid.begin() + y * w, grid.begin() + (y + 1) * w);
    d.resize(static_cast<std::size_t>(w));
    transform1d(f, d, v, z);
    std::copy(d.begin(), d.end(), grid.begin() + y * w);
  }
  return grid;
}

Glyph rasterize(const QFont& font, const QFontMetricsF& metrics, char32_t codePoint) {
  Glyph glyph;
  glyph.id = codePoint;
  const QString text = QString::fromUcs4(&codePoint, 1);
  // Set before the early return, so a blank glyph keeps its advance.
  glyph.advance = static_cast<quint32>(std::lround(metrics.horizontalAdvance(text)));
  QPainterPath path;
  path.addText(0.0, 0.0, font, text);  // baseline at y = 0, y down
  const QRectF box = path.boundingRect();
  if (path.isEmpty() || box.width() <= 0.0 || box.height() <= 0.0) return glyph;

  // Rounding outwards keeps the whole outline: edges at 1.3 and 9.2 give left 1 and width 9, or 15
  // output columns with the border.
  const int left = static_cast<int>(std::floor(box.left()));
  const int top = static_cast<int>(std::floor(box.top()));
  const int width = static_cast<int>(std::ceil(box.right())) - left;
  const int height = static_cast<int>(std::ceil(box.bottom())) - top;
  const int outW = width + 2 * kBuffer;
  const int outH = height + 2 * kBuffer;

  // Trace coverage on a finer grid, then measure distances there.
  const int w = outW * kSupersample;
  const int h = outH * kSupersample;
  QImage image(w, h, QImage::Format_Grayscale8);
  image.fill(0);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.scale(kSupersample, kSupersample);
    // Takes effect on the path before the scale, so the shift is in output pixels: x = left lands
    // on fine column 3 * 4 = 12.
    painter.translate(kBuffer - left, kBuffer - top);
    painter.fillPath(path, Qt::white);
  }
  std::vector<bool> inside(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uchar* row = image.constScanLine(y);
    for (int x = 0; x < w; ++x) inside[static_cast<std::size_t>(y * w + x)] = row[x] > 127;
  }
  std::vector<bool> outside(inside.size());
  std::transform(inside.begin(), inside.end(), outside.begin(), [](bool b) { return !b; });
  const std::vector<double> toInside = squaredDistances(inside, w, h);
  const std::vector<double> toOutside = squaredDistances(outside, w, h);

  glyph.bitmap.resize(static_cast<qsizetype>(outW) * outH);
  for (int y = 0; y < outH; ++y) {
    for (int x = 0; x < outW; ++x) {
      const std::size_t i = static_cast<std::size_t>((y * kSupersample + kSupersample / 2) * w +
                                                     (x * kSupersample + kSupersample / 2));
      // Positive outside the outline, negative inside, in pixels.
      const double d = (std::sqrt(toInside[i]) - std::sqrt(toOutside[i])) / kSupersample;
      // On the outline d = 0 gives 191; the byte reaches 255 at 2 pixels inside and 0 at 6 pixels
      // outside.
      const double value = std::clamp(255.0 - 255.0 * (d / kRadius + kCutoff), 0.0, 255.0);
      glyph.bitmap[y * outW + x] = static_cast<char>(static_cast<unsigned char>(std::lround(value)));
    }
  }
  glyph.width = static_cast<quint32>(width);
  glyph.height = static_cast<quint32>(height);
  glyph.left = left;
  // top is negative above the baseline: -18 gives 18 - 27 = -9.
  glyph.top = static_cast<qint32>(std::lround(-top - kTopAdjustment));
  return glyph;
}

}  // namespace

QList<Glyph> rasterizeGlyphRange(bool bold, int start) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(24);
  font.setBold(bold);
  const QFontMetricsF metrics(font);
  QList<Glyph> glyphs;
  for (int cp = start; cp < start + 256; ++cp) {
    const auto codePoint = static_cast<char32_t>(cp);
    // Control characters and surrogates have no glyphs; the font decides about the rest.
    if (cp < 32 || (cp >= 127 && cp < 160) || (cp >= 0xD800 && cp < 0xE000)) continue;
    // Code points the font lacks are left out, so the list may be shorter than 256 or empty.
    if (!metrics.inFontUcs4(codePoint)) continue;
    glyphs.append(rasterize(font, metrics, codePoint));
  }
  return glyphs;
}

}  // namespace crestova::fixture
