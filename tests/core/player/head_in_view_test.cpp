// While the trek plays, the head is drawn in the free part of the view (above the bottom bars) in
// every follow mode, whatever lift the terrain asks of the camera. The screen position is computed
// here with a plain pinhole camera, independently of the player's own arithmetic.

#include "core/player/head_in_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "core/player/track_player.h"
#include "player_fakes.h"
#include "track_builders.h"

namespace crestova {
namespace {

using test::coordsOf;
using test::FakeClock;
using test::FakeMap;
using test::FunctionTerrain;
using test::metersPerDegree;
using test::trackEast;

constexpr double kRad = std::numbers::pi / 180.0;

struct Vec {
  double x, y, z;
  Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec operator*(double k) const { return {x * k, y * k, z * k}; }
  double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
};

// The row (pixels from the top of the view) where a point is drawn by the renderer's camera: it
// stands 1.5 view heights (in pixels of 512-pixel tiles) from its target, which shows at the middle
// of the part of the view above the bottom padding.
double rowOf(const CameraPlacement& c, double viewHeight, double lon, double lat, double elevation) {
  const double radius = 6371008.8;
  const double pixelsPerMeter =
      512 * std::exp2(c.zoom) / (2 * std::numbers::pi * radius * std::cos(c.lat * kRad));
  const Vec point = Vec{(lon - c.lon) * kRad * radius * std::cos(c.lat * kRad), (lat - c.lat) * kRad * radius,
                        elevation - c.centerElevation} *
                    pixelsPerMeter;
  const double b = c.bearing * kRad;
  const double p = c.pitch * kRad;
  const Vec look{std::sin(b) * std::sin(p), std::cos(b) * std::sin(p), -std::cos(p)};
  const Vec up{std::sin(b) * std::cos(p), std::cos(b) * std::cos(p), std::sin(p)};
  const double focal = 1.5 * viewHeight;
  const Vec eye = look * -focal;
  const Vec v = point - eye;
  const double middle = (viewHeight - c.padding.top - c.padding.bottom) / 2 + c.padding.top;
  return middle - v.dot(up) / v.dot(look) * focal;
}

// The player's projection against the pinhole camera, for points ahead, behind, above and below.
TEST(PixelsBelowTarget, AgreesWithAPinholeCamera) {
  CameraPlacement c;
  c.lon = 7;
  c.lat = 45;
  c.zoom = 14;
  c.bearing = 120;
  c.centerElevation = 1800;
  c.padding = {0, 0, 194, 0};
  for (const double pitch : {0.0, 25.0, 70.0}) {
    c.pitch = pitch;
    for (const auto& [dLon, dLat, elevation] :
         {std::tuple{0.0, 0.0, 1800.0}, std::tuple{0.0, 0.0, 900.0}, std::tuple{0.004, -0.003, 1200.0},
          std::tuple{-0.006, 0.002, 2500.0}}) {
      const auto below =
          pixelsBelowTarget({{c.lon, c.lat}, c.centerElevation, c.bearing, c.pitch, c.zoom, 560},
                            {c.lon + dLon, c.lat + dLat}, elevation);
      ASSERT_TRUE(below.has_value());
      EXPECT_NEAR(183 + *below, rowOf(c, 560, c.lon + dLon, c.lat + dLat, elevation), 0.5)
          << pitch << " " << dLon << " " << dLat << " " << elevation;
    }
  }
}

struct ModeCase {
  std::string follow;
  double viewHeight;
  double bottomPadding;
};

class HeadInView : public testing::TestWithParam<ModeCase> {};

// 20 km east along the equator at 500 m. For the first 8 km a ridge of 1900 m rises 0.6 to 4 km
// away on both sides: the camera must float far above the head there, and sinks back slowly after.
// The head stays in the upper four fifths of the free part: the terrain the camera probes is not
// exactly the one drawn, and the marker has a size.
TEST_P(HeadInView, TheHeadStaysAboveTheBarsOverRidgesAndWhileTheCameraSinksBack) {
  const ModeCase mode = GetParam();
  std::vector<double> meters;
  for (double m = 0; m <= 20000; m += 50) meters.push_back(m);
  const auto track = trackEast(meters, std::vector<std::optional<double>>(meters.size(), 500.0));
  const double lon0 = track->coordinates.front().lon;
  FunctionTerrain terrain([&](double lon, double lat) -> std::optional<double> {
    const double along = (lon - lon0) * metersPerDegree();
    const double across = std::abs(lat) * metersPerDegree();
    return along < 8000 && across > 600 && across < 4000 ? 1900.0 : 500.0;
  });
  FakeMap map;
  map.viewHeight = mode.viewHeight;
  FakeClock clock;
  TrackPlayer player(map, terrain, clock, track, {parseFollowMode(mode.follow), 60, 0.05}, {false, true});
  player.setBottomPadding(mode.bottomPadding);
  player.setDuration(200);
  player.play();

  const double freeBottom = mode.viewHeight - mode.bottomPadding;
  double lowest = 0;
  int frames = 0;
  // About one frame a second, as software rendering draws them; the first second settles.
  for (clock.now += 1000; player.state().playing && player.state().progress < 0.9; clock.now += 1000) {
    map.runFrame();
    const CameraPlacement& c = map.jumps.back();
    const Position head = map.heads.back();
    const double row = rowOf(c, mode.viewHeight, head.lon, head.lat, 500);
    lowest = std::max(lowest, row);
    EXPECT_GT(row, 0) << "frame " << frames << ", pitch " << c.pitch << ", centre at " << c.centerElevation;
    EXPECT_LE(row, 0.8 * freeBottom + 1)
        << "frame " << frames << ", pitch " << c.pitch << ", centre at " << c.centerElevation;
    ++frames;
  }
  EXPECT_GT(frames, 150);
  std::printf("%s: lowest head row %.0f of %.0f free\n", mode.follow.c_str(), lowest, freeBottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadInView,
                         testing::Values(ModeCase{"side", 560, 194}, ModeCase{"side", 640, 232},
                                         ModeCase{"side", 560, 86}, ModeCase{"chase", 560, 194},
                                         ModeCase{"topdown", 640, 232}),
                         [](const auto& info) {
                           return info.param.follow + "_" + std::to_string(int(info.param.viewHeight)) + "_" +
                                  std::to_string(int(info.param.bottomPadding));
                         });

}  // namespace
}  // namespace crestova
