#pragma once
// Web Mercator tile numbers: the scheme of the map's raster, vector and terrain tiles.

#include <cstdint>

namespace crestova {

// Latitude where the square Mercator world ends.
inline constexpr double kMaxMercatorLatitude = 85.0511287798066;

struct TileId {
  int z = 0;
  int x = 0;
  int y = 0;

  friend bool operator==(const TileId&, const TileId&) = default;
};

// A point as a tile and the pixel position inside it (0 <= px, py < tileSize).
struct TilePoint {
  TileId tile;
  double px = 0;
  double py = 0;
};

// Fractional column: (lon + 180) / 360 * 2^z. Not wrapped.
double lonToTileX(double lon, int zoom);
// Fractional row: (1 - ln(tan(phi) + 1 / cos(phi)) / pi) / 2 * 2^z, the latitude clamped to the Mercator
// range.
double latToTileY(double lat, int zoom);
// Inverses, for tile corners (x, y may be fractional).
double tileXToLon(double x, int zoom);
double tileYToLat(double y, int zoom);

// The tile holding a point and the pixel in it. Longitudes outside -180..180 wrap around the world;
// latitudes are clamped to the Mercator range, so the row is always a valid tile.
TilePoint tilePointAt(double lon, double lat, int zoom, int tileSize = 256);

// A unique number for a tile id (for maps and caches), valid up to zoom 28.
std::uint64_t tileKey(const TileId& id);

}  // namespace crestova
