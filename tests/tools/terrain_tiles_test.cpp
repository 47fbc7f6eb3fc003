// Terrarium tiles from the running server against the relief they are drawn from.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "fixture_server/world/synthetic_terrain.h"
#include "fixture_server/world/terrarium_tile.h"
#include "tools/fixture_server_support.h"

namespace crestova::testing {
namespace {

using fixture::heightAt;

// A tile address: zoom, then column counted from the west and row counted from the north, each
// from 0 to 2^z - 1.
struct Tile {
  int z, x, y;
};

// Scales the longitude to 0..1 and then to the 2^z columns. For 6.85 at zoom 8 this is 186.85 /
// 360 * 256 = 132.87, so column 132. Longitude 180 itself would land one past the last column.
int lonToTileX(double lon, int z) { return static_cast<int>((lon + 180.0) / 360.0 * (1 << z)); }
// The Web Mercator row. The equator gives (1 - 0) / 2, the middle of the grid, which is row 128 at
// zoom 8. The formula grows without bound towards the poles, so it suits latitudes within about 85
// degrees.
int latToTileY(double lat, int z) {
  const double r = lat * M_PI / 180.0;
  return static_cast<int>((1.0 - std::asinh(std::tan(r)) / M_PI) / 2.0 * (1 << z));
}
Tile tileAt(double lon, double lat, int z) { return {z, lonToTileX(lon, z), latToTileY(lat, z)}; }

TEST(TerrainTiles, DecodeToTheReliefAtEveryPixelCentre) {
  FixtureServerProcess server;
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  // The whole world, the range at middle zooms, the heart of the range at the deepest zoom, the plains.
  for (const Tile& t : {Tile{0, 0, 0}, tileAt(6.85, 45.9, 8), tileAt(6.7, 45.8, 11), tileAt(6.85, 45.9, 14),
                        tileAt(7.2, 46.1, 13), tileAt(5.0, 45.0, 12)}) {
    const FetchResult r =
        server.get(QStringLiteral("/terrain/terrarium/%1/%2/%3.png").arg(t.z).arg(t.x).arg(t.y));
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.header("Content-Type"), "image/png");
    const QImage image = QImage::fromData(r.body, "PNG");
    // Fatal, as the loops below read 256 rows of 256 pixels, and an image that failed to decode
    // has none.
    ASSERT_EQ(image.size(), QSize(256, 256));
    double worst = 0.0;
    for (int py = 0; py < 256; ++py) {
      // Reading a row as QRgb relies on the image having 32 bits per pixel.
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(py));
      for (int px = 0; px < 256; ++px) {
        const fixture::LonLat at = fixture::tilePixelCentre(t.z, t.x, t.y, px, py);
        // Red counts 256 m, green 1 m and blue 1/256 m, shifted by 32768. A height of 1234.5 is
        // stored as 34002.5, so red 132, green 210 and blue 128: 33792 + 210 + 0.5 - 32768 =
        // 1234.5.
        const double decoded = (qRed(row[px]) * 256.0 + qGreen(row[px]) + qBlue(row[px]) / 256.0) - 32768.0;
        worst = std::max(worst, std::abs(decoded - heightAt(at.lon, at.lat)));
      }
    }
    EXPECT_LT(worst, 0.1) << t.z << "/" << t.x << "/" << t.y;
  }
}

TEST(TerrainTiles, TilesOutsideTheZoomOrGridAnswer404) {
  FixtureServerProcess server;
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  // Zoom 14 is the deepest served, and its columns and rows run from 0 to 16383. The other paths
  // have a wrong extension, too few or too many parts, a sign, letters, or a zoom too large for a
  // 32-bit integer.
  for (const char* path : {"15/0/0.png", "14/16384/0.png", "14/0/16384.png", "1/2/0.png", "0/0/1.png",
                           "-1/0/0.png", "3/-1/2.png", "3/1/2.jpg", "3/1/2", "3/1.png", "3/1/2/4.png",
                           "a/b/c.png", "3/1/+2.png", "99999999999/0/0.png"}) {
    EXPECT_EQ(server.get(QStringLiteral("/terrain/terrarium/") + QString::fromLatin1(path)).status, 404)
        << path;
  }
  // The last tile of the deepest grid still answers, which shows that the limits tested above are
  // not one too low.
  EXPECT_EQ(server.get(QStringLiteral("/terrain/terrarium/14/16383/16383.png")).status, 200);
}

TEST(TerrainTiles, ConcurrentRequestsForOneTileGetTheSameImage) {
  FixtureServerProcess server;
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  const QUrl url = server.url(QStringLiteral("/terrain/terrarium/12/2125/1456.png"));
  QList<QNetworkReply*> replies;
  // All six requests are queued before the first answer is awaited, so they can overlap at the
  // server. Fetching one after another would not test that.
  for (int i = 0; i < 6; ++i) replies.append(server.network().get(QNetworkRequest(url)));
  QByteArray first;
  for (QNetworkReply* reply : replies) {
    const FetchResult r = collect(reply);
    ASSERT_EQ(r.status, 200);
    // The first body becomes the reference for the other five.
    if (first.isEmpty()) first = r.body;
    EXPECT_EQ(r.body, first);
  }
}

TEST(SyntheticRelief, RangeAndPlainsHaveTheirHeights) {
  // The starting values lie far outside any plausible height, so the first sample replaces both.
  double rangeMin = 1e9;
  double rangeMax = -1e9;
  double plainsMin = 1e9;
  double plainsMax = -1e9;
  for (int i = 0; i <= 200; ++i) {
    for (int j = 0; j <= 200; ++j) {
      // The core of the range, and a wide frame of plains well outside it.
      const double lon = 6.55 + 0.6 * i / 200.0;
      const double lat = 45.68 + 0.44 * j / 200.0;
      const double h = heightAt(lon, lat);
      rangeMin = std::min(rangeMin, h);
      rangeMax = std::max(rangeMax, h);
      const double plon = 4.0 + 6.0 * i / 200.0;
      const double plat = 44.0 + 4.0 * j / 200.0;
      // Keeps a sample when it is outside the box in either direction. The box spans 5.85 to 7.85
      // degrees east and 45.1 to 46.7 north, leaving a margin around the range for its foothills.
      if (std::abs(plon - 6.85) > 1.0 || std::abs(plat - 45.9) > 0.8) {
        const double p = heightAt(plon, plat);
        plainsMin = std::min(plainsMin, p);
        plainsMax = std::max(plainsMax, p);
      }
    }
  }
  EXPECT_GE(rangeMin, 500.0);
  EXPECT_LE(rangeMax, 4000.0);
  // Real relief: deep valleys and high summits both occur, not a plateau.
  EXPECT_LT(rangeMin, 1100.0);
  // Together with the check before it, this demands more than 2400 m between the lowest and
  // highest sample.
  EXPECT_GT(rangeMax, 3500.0);
  EXPECT_GE(plainsMin, 200.0);
  EXPECT_LE(plainsMax, 400.0);
}

TEST(SyntheticRelief, HasNoStepsAnywhere) {
  // Points 1 m apart, across the range, its foothills and the plains: a seam in the noise or the
  // blending would show as a jump far steeper than any slope.
  double steepest = 0.0;
  // One metre in degrees. A degree of latitude is about 111200 m, and a degree of longitude
  // shrinks with the cosine of the latitude to about 77460 m near 45.85 degrees.
  const double dLat = 1.0 / 111200.0;
  const double dLon = 1.0 / 77460.0;
  for (int i = 0; i < 400; ++i) {
    for (int j = 0; j < 400; ++j) {
      const double lon = 6.0 + 1.7 * i / 400.0;
      const double lat = 45.3 + 1.2 * j / 400.0;
      const double h = heightAt(lon, lat);
      // Each sample is compared with a neighbour to the north and one to the east, so a seam
      // running in either direction can show.
      steepest = std::max(
          {steepest, std::abs(heightAt(lon, lat + dLat) - h), std::abs(heightAt(lon + dLon, lat) - h)});
    }
  }
  // A rise of 3 m over 1 m is a slope of about 72 degrees.
  EXPECT_LT(steepest, 3.0);
}

TEST(TerrariumEncoding, RoundTripsToTheEncodingStep) {
  // Blue counts steps of 1/256, so rounding to the nearest step is off by at most 1/512; the 1e-9
  // covers floating-point noise. The list includes the lowest value the encoding can hold and
  // 0.00390625, which is exactly one step.
  for (double h : {-32768.0, -10.5, 0.0, 0.00390625, 212.3, 1234.567, 3999.999, 8848.86}) {
    std::uint8_t rgb[3];
    fixture::encodeTerrarium(h, rgb);
    EXPECT_NEAR(fixture::decodeTerrarium(rgb[0], rgb[1], rgb[2]), h, 1.0 / 512.0 + 1e-9) << h;
  }
}

}  // namespace
}  // namespace crestova::testing
