/*
 * Renders the synthetic relief as Terrarium tiles: each pixel centre is projected back from Web
 * Mercator to longitude and latitude, its height is looked up, and the height is packed into three
 * bytes.
 */
#include "fixture_server/world/terrarium_tile.h"

#include <algorithm>
#include <cmath>

#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

bool terrainTileExists(int z, int x, int y) {
  // Checked before the shift below, which needs a non-negative count.
  if (z < 0 || z > kTerrainMaxZoom) return false;
  const int n = 1 << z;
  return x >= 0 && x < n && y >= 0 && y < n;
}

LonLat tilePixelCentre(int z, int x, int y, int px, int py) {
  const double n = static_cast<double>(1 << z) * kTerrainTileSize;
  const double gx = x * kTerrainTileSize + px + 0.5;
  const double gy = y * kTerrainTileSize + py + 0.5;
  LonLat p;
  p.lon = gx / n * 360.0 - 180.0;
  // Inverse Mercator; gy grows southwards, so row 0 is the northern edge.
  p.lat = std::atan(std::sinh(kPi * (1.0 - 2.0 * gy / n))) * 180.0 / kPi;
  return p;
}

void encodeTerrarium(double height, std::uint8_t* rgb) {
  // Rounded to the encoding's step of 1/256 m.
  const double v = std::clamp(std::round((height + 32768.0) * 256.0), 0.0, 16777215.0);
  // The clamp keeps the value within 24 bits, so the three bytes hold it whole. 1000.5 m gives
  // 33768.5 * 256 = 8644736, stored as 131, 232, 128.
  const auto u = static_cast<std::uint32_t>(v);
  rgb[0] = static_cast<std::uint8_t>(u >> 16);
  rgb[1] = static_cast<std::uint8_t>((u >> 8) & 0xFFu);
  rgb[2] = static_cast<std::uint8_t>(u & 0xFFu);
}

double decodeTerrarium(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (r * 256.0 + g + b / 256.0) - 32768.0;
}

std::vector<std::uint8_t> terrariumTileRgb(int z, int x, int y) {
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kTerrainTileSize) * kTerrainTileSize * 3);
  // Longitude depends only on the column and latitude only on the row.
  double lons[kTerrainTileSize];
  // This takes 512 projections per tile instead of 65536.
  for (int px = 0; px < kTerrainTileSize; ++px) lons[px] = tilePixelCentre(z, x, y, px, 0).lon;
  std::uint8_t* out = rgb.data();
  for (int py = 0; py < kTerrainTileSize; ++py) {
    const double lat = tilePixelCentre(z, x, y, 0, py).lat;
    for (int px = 0; px < kTerrainTileSize; ++px, out += 3) encodeTerrarium(heightAt(lons[px], lat), out);
  }
  return rgb;
}

}  // namespace crestova::fixture
