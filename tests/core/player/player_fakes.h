#pragma once
// Fakes for driving the player without a map: a settable clock, a map that records what it is sent
// and runs frames on demand, and terrain given by a function.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/player/monotonic_clock.h"
#include "core/player/player_map.h"
#include "core/player/terrain_probe.h"

namespace crestova::test {

class FakeClock : public MonotonicClock {
 public:
  double nowMs() const override { return now; }
  double now = 1000;
};

class FakeMap : public PlayerMap {
 public:
  struct Line {
    double fraction;
    Position head;
  };

  FrameRequestId requestFrame(std::function<void()> onFrame) override {
    const FrameRequestId id = nextId++;
    pending.emplace(id, std::move(onFrame));
    ++frameRequests;
    return id;
  }
  void cancelFrame(FrameRequestId id) override {
    pending.erase(id);
    ++cancels;
  }
  void updateProgressLine(double travelledFraction, const Position& head) override {
    lines.push_back({travelledFraction, head});
    heads.push_back(head);
  }
  void updateHead(const Position& head) override { heads.push_back(head); }
  void jumpTo(const CameraPlacement& camera) override {
    jumps.push_back(camera);
    view = {camera.lon, camera.lat, camera.zoom, camera.bearing, camera.pitch};
    if (onJump) onJump();
  }
  CameraView camera() const override { return view; }
  std::optional<double> viewHeightPx() const override { return viewHeight; }
  void setPlaybackPixelRatio(bool playing) override { pixelRatioCalls.push_back(playing); }

  // Runs the pending frame requests, as the display would on its next frame.
  void runFrame() {
    auto due = std::move(pending);
    pending.clear();
    for (auto& [id, fn] : due) fn();
  }

  std::map<FrameRequestId, std::function<void()>> pending;
  FrameRequestId nextId = 1;
  int frameRequests = 0;
  int cancels = 0;
  std::vector<Line> lines;
  std::vector<Position> heads;
  std::vector<CameraPlacement> jumps;
  std::vector<bool> pixelRatioCalls;
  CameraView view{0, 0, 10, 0, 0};
  std::optional<double> viewHeight = 800;
  std::function<void()> onJump;
};

class FunctionTerrain : public TerrainProbe {
 public:
  explicit FunctionTerrain(std::function<std::optional<double>(double lon, double lat)> f)
      : fn(std::move(f)) {}
  std::optional<double> elevation(double lon, double lat) override {
    ++queries;
    return fn(lon, lat);
  }
  std::function<std::optional<double>(double, double)> fn;
  int queries = 0;
};

}  // namespace crestova::test
