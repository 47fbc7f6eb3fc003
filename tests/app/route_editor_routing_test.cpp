// The route editor unit routing its legs through BRouter over the Qt network stack against the
// fixture server: a service that fails or cannot be reached, and a leg that has no route.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

#include "app/route_editor_fakes.h"
#include "app/route_editor_unit.h"
#include "core/editor/editor_test_support.h"
#include "editor/editor_draft.h"
#include "i18n/translate.h"
#include "platform/fixture_server_support.h"
#include "platform/qt_http_client.h"
#include "platform/sqlite_key_value_store.h"
#include "services/brouter_client.h"
#include "services/service_hosts.h"
#include "support/wait_until.h"

namespace crestova::app {
namespace {

using namespace editor_fakes;
using testing_support::FixtureServer;

using testing_support::waitUntil;

// BRouter at its working address, or at one that fails, as the test switches it; each request is
// cancelled at the client that sent it.
class SwitchedRouter : public SegmentRouter {
 public:
  SwitchedRouter(HttpClient& http, const std::string& working, const std::string& failing)
      : working_(http, working), failing_(http, failing) {}
  RouteRequestId routeSegment(LngLat start, LngLat end, const std::string& profile,
                              std::function<void(const RouteOutcome&)> done) override {
    BrouterClient& client = down ? failing_ : working_;
    const RouteRequestId inner = client.routeSegment(start, end, profile, [this, done](const RouteOutcome& o) {
      ++answered;
      done(o);
    });
    const RouteRequestId id = ++lastId_;
    sent_[id] = {&client, inner};
    return id;
  }
  void cancel(RouteRequestId id) override {
    if (const auto it = sent_.find(id); it != sent_.end()) it->second.first->cancel(it->second.second);
  }

  bool down = false;
  int answered = 0;

 private:
  BrouterClient working_;
  BrouterClient failing_;
  RouteRequestId lastId_ = 0;
  std::map<RouteRequestId, std::pair<BrouterClient*, RouteRequestId>> sent_;
};

bool allRouted(const EditorState& state) {
  for (const auto& segment : state.segments) {
    if (segment.loading) return false;
  }
  return true;
}

constexpr LngLat kStart{6.80, 45.85};
constexpr LngLat kEnd{6.83, 45.87};
constexpr LngLat kFurther{6.86, 45.86};

struct Failure {
  const char* name;
  std::string (*address)(const FixtureServer&);
};

class RouteEditorRoutingBase {
 protected:
  void start(const std::string& failingAddress) {
    ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
    ASSERT_TRUE(dir.isValid());
    i18n::setCurrentLanguage("en");
    router = std::make_unique<SwitchedRouter>(http, ServiceHosts::underBase(server.baseUrl().toStdString()).brouter,
                                              failingAddress);
    store = std::make_unique<SqliteKeyValueStore>(dir.filePath("crestova-store.sqlite"));
    unit = std::make_unique<RouteEditorUnit>(RouteEditorParts{&screen, &map, &tracks, router.get(), store.get(),
                                                              &delay, crestova::testing::countingIds()});
  }

  // Waits until `more` further routing answers have arrived.
  ::testing::AssertionResult answers(int more) {
    const int target = router->answered + more;
    if (waitUntil([&] { return router->answered >= target; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the routing service did not answer";
  }

  FixtureServer server;
  QTemporaryDir dir;
  QtHttpClient http{nullptr, QString()};
  std::unique_ptr<SwitchedRouter> router;
  std::unique_ptr<SqliteKeyValueStore> store;
  FakeScreen screen;
  FakeMap map;
  FakeTracks tracks;
  FakeDelay delay;
  std::unique_ptr<RouteEditorUnit> unit;
};

class RouteEditorRouting : public RouteEditorRoutingBase, public ::testing::TestWithParam<Failure> {
 protected:
  void SetUp() override { start(GetParam().address(server)); }
  void TearDown() override { unit.reset(); }
};

class RouteEditorNoRoute : public RouteEditorRoutingBase, public ::testing::Test {
 protected:
  void SetUp() override { start(server.url("/test/brouter-status/503")); }
  void TearDown() override { unit.reset(); }
};

// With the routing service failing, a moved waypoint's legs stay unrouted (empty, not straight) and
// show as failed, with why and a retry; save is refused with its reason; the moved and added waypoints
// are in the draft. Once the service is back, the retry routes them.
TEST_P(RouteEditorRouting, WithTheServiceDownLegsShowAsFailedAndARetryRoutesThem) {
  unit->onEditorEnter();
  unit->onMapClick(kStart.lon, kStart.lat, "mouse");
  unit->onMapClick(kEnd.lon, kEnd.lat, "mouse");
  ASSERT_TRUE(answers(1));
  const EditorSegment routed = unit->session().state().segments.at(0);
  ASSERT_FALSE(routed.loading);
  ASSERT_GT(routed.geometry.size(), 5u) << "the working service gave a straight leg";
  EXPECT_EQ(screen.status, "");

  router->down = true;
  const std::string moved = unit->session().state().waypoints[1].id;
  unit->onWaypointDragEnd(moved, kEnd.lon + 0.005, kEnd.lat);
  ASSERT_TRUE(answers(1));
  unit->onMapClick(kFurther.lon, kFurther.lat, "mouse");
  ASSERT_TRUE(answers(1));
  const EditorState& state = unit->session().state();
  EXPECT_EQ(screen.status, "Could not reach the routing service");
  ASSERT_EQ(state.waypoints.size(), 3u);
  EXPECT_EQ(state.waypoints[1].lng, kEnd.lon + 0.005);
  ASSERT_EQ(state.segments.size(), 2u);
  for (const auto& segment : state.segments) {
    EXPECT_TRUE(segment.loading);
    EXPECT_TRUE(segment.geometry.empty()) << "a failed leg was drawn";
    EXPECT_EQ(segment.routing, SegmentRouting::Auto);
  }
  // The moved leg's old figures are still counted until its new route arrives.
  EXPECT_EQ(state.segments[0].distanceM, routed.distanceM);
  EXPECT_FALSE(screen.views.back().saveEnabled);
  EXPECT_EQ(screen.views.back().saveTooltip, i18n::translate("editor.unsaved_segments_hint"));
  EXPECT_EQ(screen.views.back().status, "") << "still shown as routing";
  EXPECT_EQ(screen.views.back().failure.rfind("2 segment(s) not routed: ", 0), 0u)
      << screen.views.back().failure;
  EXPECT_TRUE(screen.views.back().retryOffered);
  for (const auto& feature : map.segments["features"]) EXPECT_EQ(feature["properties"]["state"], "failed");
  unit->onEditorSave();
  EXPECT_TRUE(unit->isActive()) << "saved with legs unrouted";
  const auto draft = loadEditorDraft(*store);
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(draft->waypoints, state.waypoints);
  // The message goes after a while; the legs stay loading.
  ASSERT_TRUE(delay.pending);
  delay.pending();
  EXPECT_EQ(screen.status, "");

  // A retry while the service is still down fails again and says so again.
  unit->onEditorRetry();
  ASSERT_TRUE(answers(2));
  EXPECT_EQ(screen.status, "Could not reach the routing service");
  EXPECT_TRUE(screen.views.back().retryOffered);

  router->down = false;
  unit->onEditorRetry();
  ASSERT_TRUE(waitUntil([&] { return allRouted(unit->session().state()); })) << "not routed again";
  EXPECT_TRUE(screen.views.back().failure.empty());
  EXPECT_FALSE(screen.views.back().retryOffered);
  EXPECT_EQ(unit->session().state().waypoints, draft->waypoints);
  for (const auto& segment : unit->session().state().segments) {
    EXPECT_EQ(segment.routing, SegmentRouting::Auto);
    EXPECT_GT(segment.geometry.size(), 5u);
  }
  EXPECT_TRUE(screen.views.back().saveEnabled);
}

// A leg to a point off the path network has no route: it becomes the straight line, drawn amber
// ("straight"), and the route can be saved; no failure is shown.
TEST_F(RouteEditorNoRoute, ALegWithoutARouteBecomesStraight) {
  unit->onEditorEnter();
  unit->onMapClick(kStart.lon, kStart.lat, "mouse");
  unit->onMapClick(2.0, 45.85, "mouse");
  ASSERT_TRUE(answers(1));
  const EditorSegment& leg = unit->session().state().segments.at(0);
  EXPECT_FALSE(leg.loading);
  EXPECT_EQ(leg.routing, SegmentRouting::Straight);
  ASSERT_EQ(leg.geometry.size(), 2u);
  EXPECT_EQ(leg.geometry[0].lon, kStart.lon);
  EXPECT_EQ(leg.geometry[1].lon, 2.0);
  EXPECT_GT(leg.distanceM, 200'000);
  ASSERT_EQ(map.segments["features"].size(), 1u);
  EXPECT_EQ(map.segments["features"][0]["properties"]["state"], "routed");
  EXPECT_EQ(map.segments["features"][0]["properties"]["routing"], "straight");
  EXPECT_EQ(screen.status, "");
  EXPECT_TRUE(screen.views.back().saveEnabled);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RouteEditorRouting,
    ::testing::Values(Failure{"Status503", [](const FixtureServer& s) { return s.url("/test/brouter-status/503"); }},
                      Failure{"Unreachable",
                              [](const FixtureServer&) {
                                return "http://127.0.0.1:" + std::to_string(testing_support::closedLoopbackPort());
                              }}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crestova::app
