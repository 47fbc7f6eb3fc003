// One route-editor edit as the user meets it while dragging: the edit with its history step, the render
// (both map sources as the text sent to the page, and the joined route for the profile) and the draft
// write, on a route of 200 waypoints with 10,000 routed positions.

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "editor/editor_draft.h"
#include "editor/editor_route.h"
#include "editor/editor_session.h"
#include "scene/editor_layers.h"

namespace {

using namespace crestova;

class SilentRouter : public SegmentRouter {
 public:
  RouteRequestId routeSegment(LngLat, LngLat, const std::string&, std::function<void(const RouteOutcome&)>) override {
    return ++last;
  }
  void cancel(RouteRequestId) override {}
  RouteRequestId last = 0;
};

class MemoryStore : public KeyValueStore {
 public:
  std::optional<std::string> get(std::string_view key) override {
    auto it = entries.find(std::string(key));
    return it == entries.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool set(std::string_view key, std::string_view value) override {
    entries[std::string(key)] = std::string(value);
    return true;
  }
  bool remove(std::string_view key) override { return entries.erase(std::string(key)) > 0; }
  std::map<std::string, std::string> entries;
};

// Needs at least two waypoints, since the segment count is a divisor. For 200 waypoints and 10,000
// positions, perSegment is 10000 / 199 + 1 = 51, and each segment gets 52 positions because both
// ends are included.
EditorState plannedRoute(int waypoints, int positions) {
  int n = 0;
  WaypointIdSource ids = [&n] { return "w" + std::to_string(++n); };
  EditorState s;
  for (int i = 0; i < waypoints; ++i) s = appendWaypoint(s, 6.5 + i * 0.004, 45.8, std::nullopt, ids).state;
  const int perSegment = positions / (waypoints - 1) + 1;
  for (int i = 0; i + 1 < waypoints; ++i) {
    RouteResult r;
    for (int k = 0; k <= perSegment; ++k) {
      // t runs from 0 to 1, so a segment ends at the longitude where the next begins. With 51
      // steps, k % 3 is 0 at both ends, which puts them on the waypoints' latitude.
      const double t = static_cast<double>(k) / perSegment;
      r.geometry.push_back({6.5 + (i + t) * 0.004, 45.8 + 0.001 * (k % 3), 1500.0 + k});
    }
    r.distanceM = 350;
    r.durationS = 300;
    s = applyRoute(s, static_cast<std::size_t>(i), r, SegmentRouting::Auto).state;
  }
  return s;
}

void EditRenderAndDraft(benchmark::State& bench) {
  SilentRouter router;
  MemoryStore store;
  // Declared before the session, like the router and the store, because the session's hook refers
  // to it and must be destroyed first.
  std::size_t sent = 0;
  EditorSession session(router, store, [] { return std::string("wnew"); },
                        EditorSession::Hooks{[&](const EditorState& state, const EditorStatus&) {
                                               sent += editorWaypointsData(state).dump().size();
                                               sent += editorSegmentsData(state).dump().size();
                                               sent += joinedRoute(state).size();
                                             },
                                             {}});
  session.open(plannedRoute(200, 10000));
  // A middle waypoint, with a segment on either side. Its longitude is already 6.5 + 100 * 0.004 =
  // 6.9, so the moves below shift it north, by a new latitude each pass.
  const std::string id = session.state().waypoints[100].id;
  double lat = 45.8;
  for (auto _ : bench) {
    lat += 1e-5;
    session.moveWaypoint(id, 6.9, lat);  // edit, history, render, draft
  }
  benchmark::DoNotOptimize(sent);
  // Takes the first entry in key order, so the session must have stored something by now.
  bench.counters["draft_bytes"] = static_cast<double>(store.entries.begin()->second.size());
}
BENCHMARK(EditRenderAndDraft)->Unit(benchmark::kMillisecond);

void DraftWriteOnly(benchmark::State& bench) {
  const EditorState state = plannedRoute(200, 10000);
  for (auto _ : bench) benchmark::DoNotOptimize(writeEditorDraft(state));
}
BENCHMARK(DraftWriteOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
