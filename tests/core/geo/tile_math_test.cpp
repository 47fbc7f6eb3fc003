/*
 * Checks the conversion between longitude/latitude and Web Mercator tiles. lonToTileX and
 * latToTileY give fractional tile coordinates, tileXToLon and tileYToLat undo them, and
 * tilePointAt splits a position into a whole tile and the pixel inside it. A TileId is written
 * zoom, column, row.
 */
#include "core/geo/tile_math.h"

#include <gtest/gtest.h>

#include <set>

namespace crestova {
namespace {

TEST(TileMath, KnownTile) {
  // Berlin at zoom 10 is tile 550/335.
  const TilePoint p = tilePointAt(13.4050, 52.5200, 10);
  EXPECT_EQ(p.tile, (TileId{10, 550, 335}));
  EXPECT_NEAR(p.px, (lonToTileX(13.4050, 10) - 550) * 256, 1e-9);
}

TEST(TileMath, WorldCornersAndCentre) {
  // Zoom 3 has 8 tiles a side, and rows count from north to south.
  EXPECT_DOUBLE_EQ(lonToTileX(-180, 3), 0);
  EXPECT_DOUBLE_EQ(lonToTileX(0, 3), 4);
  EXPECT_NEAR(latToTileY(0, 3), 4, 1e-12);
  EXPECT_NEAR(latToTileY(kMaxMercatorLatitude, 3), 0, 1e-9);
  EXPECT_NEAR(latToTileY(-kMaxMercatorLatitude, 3), 8, 1e-9);
  const TilePoint centre = tilePointAt(0, 0, 1);
  // Four tiles meet at the centre of the world; the point belongs to the south-eastern one, at its
  // pixel 0/0.
  EXPECT_EQ(centre.tile, (TileId{1, 1, 1}));
  EXPECT_NEAR(centre.px, 0, 1e-9);
  EXPECT_NEAR(centre.py, 0, 1e-9);
}

TEST(TileMath, PixelInsideTheTile) {
  // A quarter of the way into tile column 2125 at zoom 12, in 512-pixel tiles.
  const double lon = tileXToLon(2125.25, 12);
  const TilePoint p = tilePointAt(lon, 45.9, 12, 512);
  EXPECT_EQ(p.tile.x, 2125);
  EXPECT_NEAR(p.px, 128, 1e-6);
}

struct WrapCase {
  double lon;
  double lat;
  TileId tile;
};

class TileWrap : public testing::TestWithParam<WrapCase> {};

// Longitudes beyond the antimeridian wrap; latitudes beyond the Mercator range stay on the edge rows.
TEST_P(TileWrap, AlwaysAValidTile) {
  const auto [lon, lat, tile] = GetParam();
  // Zoom 2 has 4 columns: 190 wraps to -170, and 10 / 360 * 4 = 0.11 lies in column 0. At latitude
  // -90 the row must stop at 3, not reach 4, with py still below 256.
  const TilePoint p = tilePointAt(lon, lat, 2);
  EXPECT_EQ(p.tile, tile) << lon << "," << lat;
  EXPECT_GE(p.px, 0);
  EXPECT_LT(p.px, 256);
  EXPECT_GE(p.py, 0);
  EXPECT_LT(p.py, 256);
}

INSTANTIATE_TEST_SUITE_P(Cases, TileWrap,
                         testing::Values(WrapCase{180, 0, {2, 0, 2}}, WrapCase{-180, 0, {2, 0, 2}},
                                         WrapCase{190, 10, {2, 0, 1}}, WrapCase{-190, 10, {2, 3, 1}},
                                         WrapCase{540.5, 10, {2, 0, 1}}, WrapCase{0.5, 89.9, {2, 2, 0}},
                                         WrapCase{0.5, -90, {2, 2, 3}},
                                         WrapCase{179.9999999, -89, {2, 3, 3}}));

TEST(TileMath, InversesRoundTrip) {
  for (const double lon : {-179.5, -6.2, 0.0, 6.85, 120.0}) {
    EXPECT_NEAR(tileXToLon(lonToTileX(lon, 12), 12), lon, 1e-9);
  }
  for (const double lat : {-80.0, -33.3, 0.0, 45.9, 84.0}) {
    EXPECT_NEAR(tileYToLat(latToTileY(lat, 12), 12), lat, 1e-9);
  }
}

TEST(TileMath, KeysAreDistinct) {
  std::set<std::uint64_t> keys;
  for (int z : {0, 12, 14}) {
    for (int x : {0, 1, 4095}) {
      for (int y : {0, 1, 4095}) keys.insert(tileKey({z, x, y}));
    }
  }
  // 3 * 3 * 3 combinations; two tiles sharing a key would shrink the set.
  EXPECT_EQ(keys.size(), 27u);
}

}  // namespace
}  // namespace crestova
