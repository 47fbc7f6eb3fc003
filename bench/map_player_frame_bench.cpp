// One playback frame through the map adapter's messages: the player's C++ work plus building the
// bridge text the page receives, and the bytes of that text per frame. The page holds the whole
// track already, so a frame carries the travelled fraction (a paint change), the head and the camera.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/player/track_player.h"
#include "map/frame_commands.h"
#include "map/player_map_adapter.h"
#include "player_bench_fakes.h"
#include "scene/track_layers.h"

namespace {

using namespace crestova;

// The web channel's envelope around a signal carrying (op, args text).
std::size_t channelMessageBytes(const char* op, const std::string& args) {
  return nlohmann::json{{"type", 1}, {"object", "crestova"}, {"signal", 5}, {"args", {op, args}}}
      .dump()
      .size();
}

// Builds exactly the commands the adapter sends to the MapView, and counts them.
class MessageMap : public PlayerMap {
 public:
  FrameRequestId requestFrame(std::function<void()>) override { return 1; }
  void cancelFrame(FrameRequestId) override {}
  void updateProgressLine(double travelledFraction, const Position& h) override {
    add("setPaint", travelledLineArgs(travelledFraction));
    updateHead(h);
  }
  void updateHead(const Position& h) override {
    add("moveMarker", moveMarkerArgs(scene::kTrackHeadMarker, h.lon, h.lat));
  }
  void jumpTo(const CameraPlacement& c) override {
    camera_ = c;
    add("jump", jumps_.args(cameraOptionsFor(c)));
  }
  CameraView camera() const override {
    return {camera_.lon, camera_.lat, camera_.zoom, camera_.bearing, camera_.pitch};
  }
  std::optional<double> viewHeightPx() const override { return 560; }
  void setPlaybackPixelRatio(bool) override {}

  void add(const char* op, const nlohmann::json& args) {
    const std::string text = bridgeText(args);
    argsBytes += text.size();
    messageBytes += channelMessageBytes(op, text);
    ++messages;
  }

  CameraPlacement camera_;
  QuietJumps jumps_;
  std::size_t argsBytes = 0, messageBytes = 0, messages = 0;
};

// Arg: track points. One frame at 60 Hz over a track lasting 20 minutes, desktop build.
void BM_FrameThroughAdapter(benchmark::State& state) {
  MessageMap map;
  bench::RidgeTerrain terrain;
  bench::BenchClock clock;
  const auto track = bench::windingRoute(static_cast<std::size_t>(state.range(0)));
  PlayerStart start;
  start.progress = 0.1;
  TrackPlayer player(map, terrain, clock, track, start);
  player.setProgress(0.1, false);
  map.argsBytes = map.messageBytes = map.messages = 0;
  double p = 0.1;
  const double step = (1000.0 / 60) / (20 * 60 * 1000);
  std::size_t frames = 0;
  for (auto _ : state) {
    clock.now += 1000.0 / 60;
    p += step;
    if (p > 0.9) p = 0.1;
    player.setProgress(p, true);
    ++frames;
  }
  state.counters["args_bytes_per_frame"] = static_cast<double>(map.argsBytes) / frames;
  state.counters["message_bytes_per_frame"] = static_cast<double>(map.messageBytes) / frames;
  state.counters["messages_per_frame"] = static_cast<double>(map.messages) / frames;
  // What sending the whole travelled line every frame would cost instead, at this progress.
  const std::size_t travelled = player.indexForProgress(p).i + 1;
  std::vector<Position> line(track->coordinates.begin(), track->coordinates.begin() + travelled);
  nlohmann::json coords = nlohmann::json::array();
  for (const auto& q : line) coords.push_back({q.lon, q.lat, *q.ele});
  state.counters["whole_line_bytes"] = static_cast<double>(bridgeText(coords).size());
}
BENCHMARK(BM_FrameThroughAdapter)->Arg(2'000)->Arg(100'000);

}  // namespace

BENCHMARK_MAIN();
