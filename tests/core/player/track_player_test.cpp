#include "core/player/track_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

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

std::optional<double> flat500(double, double) { return 500.0; }

class TrackPlayerTest : public testing::Test {
 protected:
  // Four vertices 1 km apart, heading east on the equator.
  std::shared_ptr<const Track> track = trackEast({0, 1000, 2000, 3000}, {500, 500, 500, 500});
  FakeMap map;
  FakeClock clock;
  FunctionTerrain terrain{flat500};

  std::unique_ptr<TrackPlayer> make(PlayerStart start = {}, PlayerEnvironment env = {}) {
    return std::make_unique<TrackPlayer>(map, terrain, clock, track, std::move(start), env);
  }

  // Advances the clock and runs the display frame.
  void frameAfter(double ms) {
    clock.now += ms;
    map.runFrame();
  }
};

TEST_F(TrackPlayerTest, ConstructionSendsNothingAndClampsTheStart) {
  const auto player = make({FollowMode::Side, 40, 1.5});
  EXPECT_EQ(player->state().progress, 1);
  EXPECT_EQ(followModeCode(player->state().follow), "side");
  EXPECT_EQ(player->state().pitch, 40);
  EXPECT_EQ(player->state().durationSeconds, 30);
  EXPECT_FALSE(player->state().playing);
  EXPECT_TRUE(map.jumps.empty());
  EXPECT_TRUE(map.heads.empty());
  EXPECT_EQ(map.frameRequests, 0);
}

class DurationFloor : public TrackPlayerTest, public testing::WithParamInterface<double> {};

TEST_P(DurationFloor, ShortDurationsPlayForHalfASecond) {
  const auto player = make();
  player->setDuration(GetParam());
  player->play();
  frameAfter(250);
  EXPECT_NEAR(player->state().progress, 0.5, 1e-12);
  EXPECT_TRUE(player->state().playing);
  frameAfter(250);
  EXPECT_EQ(player->state().progress, 1);
  EXPECT_FALSE(player->state().playing);
}

INSTANTIATE_TEST_SUITE_P(Cases, DurationFloor, testing::Values(0.2, 0.0, -3.0));

TEST_F(TrackPlayerTest, SpeedChangeWhilePlayingKeepsTheHeadAndChangesTheRate) {
  const auto player = make();
  player->setDuration(10);
  player->play();
  frameAfter(2000);
  EXPECT_NEAR(player->state().progress, 0.2, 1e-12);
  const Position headBefore = map.heads.back();

  player->setDuration(20);
  EXPECT_TRUE(player->state().playing);
  frameAfter(0);
  EXPECT_NEAR(player->state().progress, 0.2, 1e-12);
  EXPECT_NEAR(map.heads.back().lon, headBefore.lon, 1e-12);
  frameAfter(2000);
  EXPECT_NEAR(player->state().progress, 0.3, 1e-12);
}

TEST_F(TrackPlayerTest, DurationChangeWhilePausedAppliesFromTheCurrentProgress) {
  const auto player = make({FollowMode::Chase, 25, 0.5});
  player->setDuration(10);
  EXPECT_EQ(player->state().progress, 0.5);
  player->play();
  frameAfter(1000);
  EXPECT_NEAR(player->state().progress, 0.6, 1e-12);
}

TEST_F(TrackPlayerTest, EndOfTrackStopsBeforeTheLastNotification) {
  const auto player = make();
  std::vector<std::pair<double, bool>> seen;
  player->onProgress([&](double p) { seen.emplace_back(p, player->state().playing); });
  player->setDuration(1);
  player->play();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(0.0, true));
  frameAfter(600);
  frameAfter(600);

  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), std::make_pair(1.0, false));
  EXPECT_EQ(player->state().progress, 1);
  EXPECT_EQ(map.pixelRatioCalls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(map.pending.empty());
  const auto notified = seen.size();
  frameAfter(600);
  EXPECT_EQ(seen.size(), notified);
  // The head is at the last point.
  EXPECT_NEAR(map.heads.back().lon, track->coordinates.back().lon, 1e-12);
}

TEST_F(TrackPlayerTest, PlayAtTheEndRestartsFromTheStart) {
  const auto player = make({FollowMode::Chase, 25, 1.0});
  player->setDuration(10);
  player->play();
  EXPECT_EQ(player->state().progress, 0);
  EXPECT_TRUE(player->state().playing);
  frameAfter(1000);
  EXPECT_NEAR(player->state().progress, 0.1, 1e-12);
}

TEST_F(TrackPlayerTest, PauseCancelsTheFrameAndRestoresThePixelRatio) {
  const auto player = make();
  player->pause();  // not playing: nothing happens
  EXPECT_TRUE(map.pixelRatioCalls.empty());

  player->play();
  player->play();  // already playing: still one frame pending
  EXPECT_EQ(map.pending.size(), 1u);
  frameAfter(100);
  player->pause();
  EXPECT_TRUE(map.pending.empty());
  EXPECT_EQ(map.pixelRatioCalls, (std::vector<bool>{true, false}));
  const double progress = player->state().progress;
  frameAfter(5000);
  EXPECT_EQ(player->state().progress, progress);
}

TEST_F(TrackPlayerTest, ListenerMayPauseInsideAFrame) {
  const auto player = make();
  player->setDuration(1);
  player->onProgress([&](double p) {
    if (p >= 0.5) player->pause();
  });
  player->play();
  frameAfter(300);
  frameAfter(300);
  EXPECT_FALSE(player->state().playing);
  EXPECT_NEAR(player->state().progress, 0.6, 1e-12);
  EXPECT_TRUE(map.pending.empty());
  EXPECT_EQ(map.pixelRatioCalls, (std::vector<bool>{true, false}));
}

TEST_F(TrackPlayerTest, ListenersRunInOrderAndCanUnsubscribe) {
  auto player = make();
  std::vector<std::string> calls;
  TrackPlayer::Unsubscribe second;
  const auto first = player->onProgress([&](double) { calls.push_back("first"); });
  second = player->onProgress([&](double) {
    calls.push_back("second");
    second();  // removes itself while being called
  });
  player->onProgress([&](double) { calls.push_back("third"); });

  player->setProgress(0.2, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
  calls.clear();
  first();
  player->setProgress(0.3, false);
  EXPECT_EQ(calls, (std::vector<std::string>{"third"}));

  player.reset();
  first();  // the player is gone: harmless
}

TEST_F(TrackPlayerTest, TravelledLineIsRebuiltOnlyAtANewVertex) {
  const auto player = make();
  player->setDuration(3);
  player->play();
  while (player->state().playing) frameAfter(100);

  // Frames cross the vertices at 1/3 and 2/3; the end is the last segment at its end.
  std::vector<std::size_t> counts;
  for (const auto& line : map.lines) {
    counts.push_back(player->indexForProgress(line.fraction).i + 1);
    // The line reaches the head: its fraction of the length is the head's progress.
    EXPECT_NEAR(player->pointAt(line.fraction).pos.lon, line.head.lon, 1e-12);
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_EQ(map.heads.size(), 31u);  // one head per frame, with or without the line
  // The head moves every frame while the line waits for the next vertex.
  for (std::size_t k = 1; k < map.heads.size(); ++k) EXPECT_GT(map.heads[k].lon, map.heads[k - 1].lon);

  // A jump always sends the line, even at the same vertex.
  player->setProgress(0.9, false);
  player->setProgress(0.95, false);
  ASSERT_EQ(map.lines.size(), 5u);
  EXPECT_DOUBLE_EQ(map.lines.back().fraction, 0.95);
  EXPECT_NEAR(map.lines.back().head.lon, player->pointAt(0.95).pos.lon, 1e-12);
}

TEST_F(TrackPlayerTest, TwoPointTrackPlaysWithOneLineVertex) {
  track = trackEast({0, 2000});
  const auto player = make();
  player->setDuration(1);
  player->play();
  while (player->state().playing) frameAfter(100);
  ASSERT_EQ(map.lines.size(), 1u);
  EXPECT_EQ(player->indexForProgress(map.lines[0].fraction).i, 0u);
  EXPECT_EQ(player->indexForProgress(1).i, 0u);
  EXPECT_EQ(player->state().progress, 1);
}

TEST_F(TrackPlayerTest, OnAThinnedDrawnLineTheTravelledPartEndsAtTheHead) {
  // East 1000 m, back west 400 m, east again to 2000 m: drawn as its two ends only, 2000 m long.
  track = trackEast({0, 500, 1000, 800, 600, 1200, 2000});
  PlayerStart start;
  start.drawnLine = std::make_shared<const scene::DrawnLine>(scene::thinLineForDrawing(track->coordinates));
  ASSERT_EQ(start.drawnLine->kept.size(), 2u);
  const auto player = make(start);
  struct Case {
    double walked;  // metres along the 2800 m track
    double ground;  // metres east of the start, where the head stands
  } cases[] = {{250, 250}, {1000, 1000}, {1300, 700}, {1400, 600}, {2000, 1200}, {2800, 2000}};
  for (const Case& c : cases) {
    player->setProgress(c.walked / player->totalMeters(), false);
    ASSERT_FALSE(map.lines.empty());
    EXPECT_NEAR(map.lines.back().fraction, c.ground / 2000, 1e-9) << c.walked;
    EXPECT_NEAR(map.lines.back().head.lon, track->coordinates[0].lon + c.ground / metersPerDegree(), 1e-9);
  }
}

struct PacingCase {
  bool touchFirst;
  int notifications;
};

class FramePacing : public TrackPlayerTest, public testing::WithParamInterface<PacingCase> {};

TEST_P(FramePacing, TouchFirstDevicesRunAtMost45FramesASecond) {
  const auto player = make({}, {GetParam().touchFirst, true});
  int notifications = 0;
  player->onProgress([&](double) { ++notifications; });
  player->setDuration(100);
  player->play();  // works at once
  // A 100 Hz display for 300 ms: a frame does work only 21.22 ms after the last one that did.
  for (int k = 0; k < 30; ++k) frameAfter(10);
  EXPECT_EQ(notifications, GetParam().notifications);
  EXPECT_TRUE(player->state().playing);
  EXPECT_EQ(map.pending.size(), 1u);  // skipped frames still ask for the next one
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePacing, testing::Values(PacingCase{false, 31}, PacingCase{true, 11}));

TEST_F(TrackPlayerTest, BottomPaddingMovesTheCameraOnlyWhenItChanges) {
  const auto player = make();
  player->setBottomPadding(160.4);  // rounds to the initial 160
  EXPECT_TRUE(map.jumps.empty());
  player->setBottomPadding(194);
  ASSERT_EQ(map.jumps.size(), 1u);
  EXPECT_EQ(map.jumps[0].padding, (CameraPadding{0, 0, 194, 0}));
  player->setBottomPadding(193.6);
  EXPECT_EQ(map.jumps.size(), 1u);
  player->setBottomPadding(-20);
  EXPECT_EQ(map.jumps.back().padding.bottom, 0);
}

TEST_F(TrackPlayerTest, ResetStopsAndReturnsToTheStart) {
  const auto player = make();
  player->setDuration(10);
  player->play();
  frameAfter(4000);
  player->reset();
  EXPECT_FALSE(player->state().playing);
  EXPECT_EQ(player->state().progress, 0);
  EXPECT_TRUE(map.pending.empty());
  EXPECT_EQ(map.lines.back().fraction, 0.0);
  EXPECT_NEAR(map.heads.back().lon, track->coordinates[0].lon, 1e-12);
}

TEST_F(TrackPlayerTest, BearingTurnsSmoothlyDuringPlaybackAndSnapsOnJumps) {
  // 5 km east, then 5 km north.
  auto t = std::make_shared<Track>();
  const double m = 1 / metersPerDegree();
  t->coordinates = {test::pos(6, 0), test::pos(6 + 5000 * m, 0), test::pos(6 + 5000 * m, 5000 * m)};
  track = t;
  const auto player = make();
  player->setProgress(0.2, false);
  EXPECT_NEAR(map.jumps.back().bearing, 90, 0.01);
  player->setProgress(0.8, true);  // window bearing 0 now: 8 % of the way
  EXPECT_NEAR(map.jumps.back().bearing, 90 - 0.08 * 90, 0.01);
  player->setProgress(0.8, true);
  EXPECT_NEAR(map.jumps.back().bearing, 82.8 - 0.08 * 82.8, 0.01);
  player->setFollow(FollowMode::Chase);
  EXPECT_NEAR(map.jumps.back().bearing, 0, 0.01);
}

struct ModeCase {
  const char* mode;
  double bearing;
  double pitch;
  double zoom;
};

class FollowModeCamera : public TrackPlayerTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(FollowModeCamera, PlacesTheCameraForTheMode) {
  const auto [mode, bearing, pitch, zoom] = GetParam();
  const auto player = make({FollowMode::Chase, 35, 0});
  player->setFollow(parseFollowMode(mode));
  const CameraPlacement& c = map.jumps.back();
  const CameraWindow w = windowMedian(TrackPath(coordsOf(track)), 0);
  EXPECT_NEAR(c.lon, w.centroid.lon, 1e-12);
  EXPECT_NEAR(c.lat, w.centroid.lat, 1e-12);
  EXPECT_NEAR(c.bearing, bearing, 1e-6) << mode;
  EXPECT_EQ(c.pitch, pitch) << mode;
  EXPECT_EQ(c.zoom, zoom) << mode;
  EXPECT_EQ(c.centerElevation, 750);  // flat terrain at 500 plus the clearance
  // The pitch slider only matters in chase mode; elsewhere it just re-places the camera.
  player->setPitch(50);
  EXPECT_EQ(map.jumps.back().pitch, parseFollowMode(mode) == FollowMode::Chase ? 50 : pitch);
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowModeCamera,
                         testing::Values(ModeCase{"chase", 90, 35, 14.5}, ModeCase{"topdown", 90, 0, 13},
                                         ModeCase{"side", 180, 70, 14}, ModeCase{"spiral", 90, 35, 14.5}));

TEST_F(TrackPlayerTest, UserZoomInIsKeptZoomOutIsUndone) {
  const auto player = make();
  map.view.zoom = 16;
  player->setProgress(0.3, true);
  EXPECT_EQ(map.jumps.back().zoom, 16);
  map.view.zoom = 12;
  player->setProgress(0.31, true);
  EXPECT_EQ(map.jumps.back().zoom, 14.5);
}

TEST_F(TrackPlayerTest, SteepDescentFlattensTheChaseCamera) {
  // Descends 50 % for 3 km; the terrain follows the track.
  track = trackEast({0, 3000, 6000}, {2500, 1000, 1000});
  terrain.fn = [&](double lon, double) -> std::optional<double> {
    const double x = (lon - 6.0) * metersPerDegree();
    return x < 3000 ? 2500 - 0.5 * x : 1000;
  };
  const auto player = make({FollowMode::Chase, 60, 0.25});
  player->setProgress(0.25, false);
  EXPECT_LE(map.jumps.back().pitch, 12);
  EXPECT_GT(map.jumps.back().pitch, 0);
}

TEST_F(TrackPlayerTest, WithoutTerrainTheCameraFloatsHighAndLooksDown) {
  terrain.fn = [](double, double) { return std::optional<double>(); };
  track = trackEast({0, 1000, 2000, 3000});
  const auto player = make({FollowMode::Chase, 60, 0});
  player->setProgress(0.5, false);
  EXPECT_EQ(map.jumps.back().pitch, 4);
  EXPECT_GE(map.jumps.back().centerElevation, 700);
  // Terrain arrives: the camera tilts back gradually.
  terrain.fn = flat500;
  clock.now += 120;
  player->setProgress(0.5, true);
  EXPECT_NEAR(map.jumps.back().pitch, 4 + 0.06 * (60 - 4), 1e-9);
}

TEST_F(TrackPlayerTest, RidgeLiftsAtTheNextProbeAndSinksBackSlowly) {
  const auto player = make();  // desktop build: terrain probed every 120 ms
  const double centreLon = windowMedian(TrackPath(coordsOf(track)), 0.5).centroid.lon;
  bool ridge = false;
  // With the camera behind the target (west), a ridge 600 m west and beyond.
  terrain.fn = [&](double lon, double) -> std::optional<double> {
    return ridge && (centreLon - lon) * metersPerDegree() > 600 ? 3000.0 : 500.0;
  };
  player->setProgress(0.5, false);
  const double calm = map.jumps.back().centerElevation;
  EXPECT_EQ(calm, 750);

  ridge = true;
  clock.now += 16;
  player->setProgress(0.5, true);  // no probe yet
  EXPECT_EQ(map.jumps.back().centerElevation, calm);
  clock.now += 110;
  player->setProgress(0.5, true);  // probed: lifted at once
  const double lifted = map.jumps.back().centerElevation;
  EXPECT_GT(lifted, calm + 500);

  ridge = false;
  double elev = lifted;
  for (int k = 0; k < 12; ++k) {
    clock.now += 16;
    player->setProgress(0.5, true);
    // Until the next probe (112 ms on) the ridge result holds; then 6 % of the rest per placement.
    if (k >= 7) elev += (calm - elev) * 0.06;
    EXPECT_NEAR(map.jumps.back().centerElevation, elev, 1e-6) << k;
  }
  EXPECT_GT(map.jumps.back().centerElevation, calm + 100);

  // A jump rebuilds the terrain memory from nothing: no slow descent.
  player->setProgress(0.5, false);
  EXPECT_EQ(map.jumps.back().centerElevation, calm);
  EXPECT_EQ(map.jumps.back().pitch, 25);
}

struct ProbeCase {
  PlayerEnvironment env;
  bool probedAfter16ms;
};

class ProbeInterval : public TrackPlayerTest, public testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeInterval, TerrainIsProbedEvery120msInTheDesktopBuild) {
  const auto player = make({}, GetParam().env);
  player->setProgress(0.4, false);
  const int afterJump = terrain.queries;
  EXPECT_GT(afterJump, 0);
  clock.now += 16;
  player->setProgress(0.41, true);
  EXPECT_EQ(terrain.queries > afterJump, GetParam().probedAfter16ms);
  const int before = terrain.queries;
  clock.now += 120;
  player->setProgress(0.42, true);
  EXPECT_GT(terrain.queries, before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProbeInterval,
                         testing::Values(ProbeCase{{false, true}, false}, ProbeCase{{true, false}, false},
                                         ProbeCase{{false, false}, true}));

TEST_F(TrackPlayerTest, TouchFirstReusesTheCameraWindowFor30ms) {
  const auto player = make({}, {true, true});
  // The windows at 0.3, 0.6 and 0.9 hold different vertices.
  player->setProgress(0.3, false);
  const double first = map.jumps.back().lon;
  clock.now += 20;
  player->setProgress(0.6, true);
  EXPECT_EQ(map.jumps.back().lon, first);
  clock.now += 10;
  player->setProgress(0.6, true);
  const double second = map.jumps.back().lon;
  EXPECT_GT(second, first);
  // A jump always computes the window anew.
  player->setProgress(0.9, false);
  EXPECT_GT(map.jumps.back().lon, second);
}

TEST_F(TrackPlayerTest, MissingViewHeightCountsAs600Pixels) {
  // The track floor (highest track point ahead) depends on the camera height, so on the view height.
  track = trackEast({0, 1000, 6000}, {100, 100, 3000});
  terrain.fn = [](double, double) { return std::optional<double>(100); };
  const auto player = make();
  std::vector<double> elevations;
  for (const std::optional<double> h :
       {std::optional<double>(), std::optional<double>(600.0), std::optional<double>(800.0)}) {
    map.viewHeight = h;
    player->setProgress(0.05, false);
    elevations.push_back(map.jumps.back().centerElevation);
  }
  EXPECT_EQ(elevations[0], elevations[1]);
  EXPECT_NE(elevations[1], elevations[2]);
}

TEST_F(TrackPlayerTest, SafetyTickNeverRaisesThePitchTheUserLeft) {
  const auto player = make({FollowMode::Chase, 60, 0.5});
  player->setProgress(0.5, false);  // raw pitch 60, probed now
  ASSERT_EQ(map.jumps.back().pitch, 60);
  map.view.pitch = 20;  // the user tilts the view flatter
  clock.now += 50;      // before the next probe: the stale raw pitch is 60
  player->safetyTick();
  EXPECT_EQ(map.jumps.back().pitch, 20);
  EXPECT_EQ(map.jumps.back().zoom, map.view.zoom);
  EXPECT_EQ(map.jumps.back().padding.bottom, 160);
  // A correction, which must not stop a fit under way; the player's own placements do.
  EXPECT_TRUE(map.jumps.back().yieldToFlight);
  player->setProgress(0.6, false);
  EXPECT_FALSE(map.jumps.back().yieldToFlight);
}

TEST_F(TrackPlayerTest, SafetyTickLiftsAndFlattensOverHighTerrain) {
  const auto player = make();
  // The user dragged the view over a deep valley among high peaks.
  const LngLat centre{7, 45};
  terrain.fn = [&](double lon, double lat) -> std::optional<double> {
    return std::abs(lon - centre.lon) + std::abs(lat - centre.lat) < 0.001 ? 0.0 : 6000.0;
  };
  map.view = {centre.lon, centre.lat, 14, 30, 70};
  player->safetyTick();
  ASSERT_EQ(map.jumps.size(), 1u);
  const CameraPlacement& c = map.jumps.back();
  EXPECT_EQ(c.lon, centre.lon);
  EXPECT_EQ(c.lat, centre.lat);
  EXPECT_EQ(c.bearing, 30);
  EXPECT_EQ(c.zoom, 14);
  EXPECT_LT(c.pitch, 70);
  EXPECT_GT(c.centerElevation, 1200);
}

TEST_F(TrackPlayerTest, SafetyTickIgnoresItsOwnMoveEndAndPlayback) {
  const auto player = make();
  map.onJump = [&] { player->safetyTick(); };  // the jump ends a movement synchronously
  player->safetyTick();
  EXPECT_EQ(map.jumps.size(), 1u);

  map.onJump = nullptr;
  player->play();
  const auto jumps = map.jumps.size();
  player->safetyTick();
  EXPECT_EQ(map.jumps.size(), jumps);
}

TEST_F(TrackPlayerTest, DestroyingAPlayingPlayerCancelsItsFrame) {
  auto player = make();
  player->play();
  ASSERT_EQ(map.pending.size(), 1u);
  player.reset();
  EXPECT_TRUE(map.pending.empty());
}

TEST_F(TrackPlayerTest, NotANumberProgressGoesToTheStart) {
  const auto player = make({FollowMode::Chase, 25, 0.5});
  player->setProgress(std::nan(""), false);
  EXPECT_EQ(player->state().progress, 0);
  EXPECT_FALSE(std::isnan(map.jumps.back().lon));
}

}  // namespace
}  // namespace crestova
