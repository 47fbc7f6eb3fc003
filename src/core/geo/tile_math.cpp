/*
 * Converts between degrees and fractional tile coordinates, in a world 2^zoom tiles wide and high
 * whose rows count from north to south. tilePointAt builds on the forward conversions and splits
 * their result into a tile and a pixel.
 */
#include "core/geo/tile_math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace crestova {

namespace {

double worldTiles(int zoom) { return std::ldexp(1.0, zoom); }

}  // namespace

double lonToTileX(double lon, int zoom) { return (lon + 180.0) / 360.0 * worldTiles(zoom); }

double latToTileY(double lat, int zoom) {
  const double phi = std::clamp(lat, -kMaxMercatorLatitude, kMaxMercatorLatitude) * std::numbers::pi / 180.0;
  return (1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / std::numbers::pi) / 2.0 * worldTiles(zoom);
}

double tileXToLon(double x, int zoom) { return x / worldTiles(zoom) * 360.0 - 180.0; }

double tileYToLat(double y, int zoom) {
  const double n = std::numbers::pi * (1.0 - 2.0 * y / worldTiles(zoom));
  return std::atan(std::sinh(n)) * 180.0 / std::numbers::pi;
}

TilePoint tilePointAt(double lon, double lat, int zoom, int tileSize) {
  const double n = worldTiles(zoom);
  double x = lonToTileX(lon, zoom);
  x = std::fmod(x, n);
  // fmod keeps the sign, so longitude -190 at zoom 0 gives about -0.028 and wraps to 0.972.
  if (x < 0) x += n;
  // The clamped latitude can still round to exactly n at the southern edge.
  const double y = std::clamp(latToTileY(lat, zoom), 0.0, std::nextafter(n, 0.0));
  const int maxIndex = static_cast<int>(n) - 1;
  // Adding n to a tiny negative x can round to n itself; the cap then keeps the last column, and
  // the pixel clamp stays just under tileSize.
  const int tx = std::min(static_cast<int>(std::floor(x)), maxIndex);
  const int ty = std::min(static_cast<int>(std::floor(y)), maxIndex);
  TilePoint p;
  p.tile = {zoom, tx, ty};
  p.px = std::clamp((x - tx) * tileSize, 0.0, std::nextafter(static_cast<double>(tileSize), 0.0));
  p.py = std::clamp((y - ty) * tileSize, 0.0, std::nextafter(static_cast<double>(tileSize), 0.0));
  return p;
}

std::uint64_t tileKey(const TileId& id) {
  // The row takes bits 0 to 28, the column bits 29 to 57 and the zoom those above, so the fields
  // do not overlap while x and y are below 2^29.
  return (static_cast<std::uint64_t>(id.z) << 58) | (static_cast<std::uint64_t>(id.x) << 29) |
         static_cast<std::uint64_t>(id.y);
}

}  // namespace crestova
