#pragma once
// Terrarium elevation tiles of the synthetic relief: Web Mercator tiles of 256 x 256 pixels whose
// colour encodes height = (R * 256 + G + B / 256) - 32768 metres.

#include <cstdint>
#include <vector>

namespace crestova::fixture {

inline constexpr int kTerrainTileSize = 256;
inline constexpr int kTerrainMaxZoom = 14;

bool terrainTileExists(int z, int x, int y);

struct LonLat {
  double lon = 0.0;
  double lat = 0.0;
};
// The centre of pixel (px, py) of tile z/x/y.
LonLat tilePixelCentre(int z, int x, int y, int px, int py);

// Packed RGB rows, 256 * 256 * 3 bytes, each pixel the height at its centre.
std::vector<std::uint8_t> terrariumTileRgb(int z, int x, int y);

void encodeTerrarium(double height, std::uint8_t* rgb);
double decodeTerrarium(std::uint8_t r, std::uint8_t g, std::uint8_t b);

}  // namespace crestova::fixture
