/*
 * Drives the commands that fetch points of interest, surfaces and weather for the loaded track,
 * with recording fakes in place of the map, the profile, the notices and the trip panel. A command
 * queues its request in the fake HTTP client, and the answer arrives only when a test calls
 * runPending(). That gap lets a test check the loading state, or change a switch or the track
 * before the answer lands. State, lookups and views are shared through one fixture, so checks
 * after a later command also see what earlier ones left behind.
 */
#include "app/outside_data_commands.h"

#include <gtest/gtest.h>

#include "app/controller_fakes.h"
#include "app/popup_cards.h"
#include "app/preferences_keeper.h"
#include "app/profile_markers.h"
#include "core/prefs/memory_key_value_store.h"
#include "core/services/fake_http_client.h"
#include "prefs/preferences_store.h"
#include "track/track_stats.h"

namespace crestova::app {
namespace {

using crestova::testing_support::FakeHttpClient;
using crestova::testing_support::MemoryKeyValueStore;
using nlohmann::json;

// Keeps what the commands drew, by id, so a test can inspect the end state rather than a sequence
// of calls. Visibility and filters are recorded only for a layer already added, so reading them
// with at() throws if the command set them too early.
class RecordingMap : public OutsideDataMap {
 public:
  void setGeoJsonLayer(const std::string& sourceId, const json& data, const json& layer,
                       const std::string& before) override {
    sources[sourceId] = data;
    layers[layer.at("id")] = before;
  }
  void setLayerVisible(const std::string& id, bool on) override {
    if (layers.contains(id)) visible[id] = on;
  }
  void setLayerFilter(const std::string& id, const json& filter) override {
    if (layers.contains(id)) filters[id] = filter;
  }
  // Visibility and filter entries outlive the layer here, so check layers first to learn whether
  // something is still drawn.
  void removeGeoJsonLayer(const std::string& id, const std::string& sourceId) override {
    layers.erase(id);
    sources.erase(sourceId);
    ++removals;
  }
  std::map<std::string, json> sources;
  std::map<std::string, std::string> layers;  // id -> the layer it was put below
  std::map<std::string, bool> visible;
  std::map<std::string, json> filters;
  int removals = 0;
};

class RecordingTripInfo : public TripInfoView {
 public:
  void renderStats(const std::optional<TrackStats>& s) override { stats = s.has_value(); }
  void renderMunterTime(const std::optional<TrackStats>&) override {}
  void renderStages(const std::optional<TrackStats>&) override {}
  void renderWeather(const WeatherState& w) override { weather.push_back(w); }
  bool stats = false;
  std::vector<WeatherState> weather;
};

// One answer serves both lookups: the nodes give a hut, an unnamed spring and a peak whose
// elevation is text, and the way gives a gravel path for the surfaces.
const char* kOverpass = R"({"elements":[
  {"type":"node","id":1,"lat":45.905,"lon":6.851,"tags":{"tourism":"alpine_hut","name":"Refuge"}},
  {"type":"node","id":2,"lat":45.906,"lon":6.852,"tags":{"natural":"spring"}},
  {"type":"node","id":3,"lat":45.907,"lon":6.853,"tags":{"natural":"peak","name":"Top","ele":"2900"}},
  {"type":"way","id":4,"tags":{"highway":"path","surface":"gravel"},"geometry":[{"lat":45.9,"lon":6.85},{"lat":45.91,"lon":6.86}]}]})";

class OutsideDataCommandsTest : public ::testing::Test {
 protected:
  // The body runs once all members exist, which is why the profile markers are linked to the
  // commands' points here and not in an initialiser.
  OutsideDataCommandsTest() {
    profileMarkers.readPoisFrom(commands.trackPois());
    // Tells the requests apart by URL. The forecast is read through this at the time of the call,
    // so a test can assign forecastAnswer later and still change the outcome.
    http.answer = [this](const HttpRequest& r) {
      if (r.url.find("/v1/forecast") != std::string::npos) return forecastAnswer;
      return FakeHttpClient::ok(kOverpass);
    };
    state.map = &scene;
    state.profile = &profile;
    scene.styleLoaded = true;
    // Two points are enough: halfway between them lies 45.905, 6.855, the place the weather test
    // expects in the forecast URL.
    Track track;
    track.coordinates = {{6.85, 45.9, 1500}, {6.86, 45.91, 1600}};
    OwnedValueForTests::currentTrack(state).track = std::make_shared<const Track>(track);
    // Weather depends on the statistics as well as on the track; without them the panel gets the
    // empty state instead of a request's result.
    OwnedValueForTests::currentTrack(state).stats = computeTrackStats(track);
  }

  FakeHttpClient http;
  MemoryKeyValueStore store;
  testing::FakeClock clock;
  testing::FakeMap scene;
  testing::FakeNotices screen;
  const ScreenRole<NoticeView> notices = testing::boundRole<NoticeView>(screen);
  testing::FakeProfile profile;
  SessionState state;
  HttpResponse forecastAnswer = FakeHttpClient::ok(
      R"({"daily":{"time":["2026-06-01","2026-06-02"],"weathercode":[0,3],"temperature_2m_max":[18,12],)"
      R"("temperature_2m_min":[7,5],"precipitation_sum":[0,2.4],"wind_speed_10m_max":[10,20]}})");
  // Both callbacks return constants, so a lookup behaves the same on each run.
  const OutsideDataParts parts{
      &http, &store, {"http://a", "http://b", "http://c"}, [] { return 1.7e12; }, [] { return 0u; }};
  PoiLookup pois{parts};
  SurfaceLookup surfaces{parts};
  ForecastClient forecast{http, "http://meteo", [] { return 1.7e12; }};
  RecordingMap map;
  RecordingTripInfo tripInfo;
  PreferencesKeeper preferences{state, store, clock};
  ProfileMarkers profileMarkers{state};
  // Must stay below the members it is built from: C++ initialises members in declaration order and
  // destroys them in reverse, so the commands never outlive what they point to.
  OutsideDataCommands commands{
      state, preferences, profileMarkers, notices, {&pois, &surfaces, &forecast, &map, &tripInfo}};
};

TEST_F(OutsideDataCommandsTest, AKindSwitchedOnIsLookedUpShownFilteredAndHandedToTheProfile) {
  commands.onShowPoiKind("peak", true);
  EXPECT_EQ(screen.statuses.back(), "Looking up huts and water along the route…");
  // The request is still waiting, so no layer may exist yet; only the loading notice is out.
  EXPECT_FALSE(map.layers.contains("poi-layer"));
  http.runPending();
  EXPECT_EQ(screen.statuses.back(), std::nullopt);
  ASSERT_TRUE(map.layers.contains("poi-layer"));
  // The answer holds three nodes, but only the peak is of a kind switched on, hence one feature.
  EXPECT_EQ(map.sources.at("poi-src")["features"].size(), 1u);
  EXPECT_EQ(map.filters.at("poi-layer"), json::parse(R"(["in",["get","kind"],["literal",["peak"]]])"));
  EXPECT_TRUE(map.visible.at("poi-layer"));
  ASSERT_EQ(profile.pois.size(), 1u);
  EXPECT_EQ(profile.pois[0].kind, "peak");
  EXPECT_EQ(profile.pois[0].elevation, 2900);
  EXPECT_EQ(profile.pois[0].osmId, "node/3");  // for the card's link to OpenStreetMap
  EXPECT_EQ(json::parse(store.entries.at(std::string(kPreferencesKey)))["visiblePoiKinds"],
            json::array({"peak"}));

  // Springs join the list; they never reach the profile.
  commands.onShowPoiKind("spring", true);
  http.runPending();
  EXPECT_EQ(map.sources.at("poi-src")["features"].size(), 2u);
  EXPECT_EQ(profile.pois.size(), 1u);
  // The second kind needed a request of its own; the first answer was not reused for the wider
  // choice.
  EXPECT_EQ(http.requests.size(), 2u);

  commands.onShowPoiKind("peak", false);
  commands.onShowPoiKind("spring", false);
  // With no kind left the layer is hidden, not removed, so its visibility entry can still be read.
  EXPECT_FALSE(map.visible.at("poi-layer"));
  EXPECT_TRUE(profile.pois.empty());
}

TEST_F(OutsideDataCommandsTest, AProfileMarkerOpensTheCardOfItsPointWithTheOpenStreetMapLink) {
  const char* answer = R"({"elements":[
    {"type":"node","id":1,"lat":45.905,"lon":6.851,"tags":{"tourism":"alpine_hut","name":"Refuge"}},
    {"type":"node","id":5,"lat":45.906,"lon":6.852,"tags":{"amenity":"shelter"}},
    {"type":"node","id":3,"lat":45.907,"lon":6.853,"tags":{"natural":"peak","name":"Top","ele":"2900"}}]})";
  http.answer = [answer](const HttpRequest&) { return FakeHttpClient::ok(answer); };
  // All three kinds are switched on before any answer is delivered, so this also covers switches
  // that overlap a running lookup.
  for (const char* kind : {"hut", "shelter", "peak"}) commands.onShowPoiKind(kind, true);
  http.runPending();
  ASSERT_EQ(profile.pois.size(), 3u);
  std::map<std::string, PopupCard> cards;
  // Keyed by kind, which works because the answer has one point of each; two of a kind would
  // overwrite each other.
  for (const ProfileMarker& marker : profile.pois) cards[marker.kind] = profileMarkerCard(marker, {});
  struct Expected {
    const char* kind;
    const char* title;
    const char* link;
  };
  // The shelter has no name tag, so its title falls back to the name of its kind, while the hut
  // and the peak use their own.
  for (const Expected& e : {Expected{"hut", "Refuge", "https://www.openstreetmap.org/node/1"},
                            Expected{"shelter", "Shelter", "https://www.openstreetmap.org/node/5"},
                            Expected{"peak", "Top", "https://www.openstreetmap.org/node/3"}}) {
    SCOPED_TRACE(e.kind);
    const PopupCard& card = cards.at(e.kind);
    EXPECT_EQ(card.title, e.title);
    EXPECT_EQ(card.pictogram, std::string("poi-") + e.kind);
    ASSERT_EQ(card.links.size(), 1u);
    EXPECT_TRUE(card.links[0].text.starts_with("Open in OpenStreetMap")) << card.links[0].text;
    EXPECT_EQ(card.links[0].target, e.link);
  }
  ASSERT_FALSE(cards.at("peak").rows.empty());
  EXPECT_EQ(cards.at("peak").rows[0], "2900 m");
}

TEST_F(OutsideDataCommandsTest, AKindSwitchedOffDuringTheLookupWins) {
  commands.onShowPoiKind("hut", true);
  commands.onShowPoiKind("hut", false);
  http.runPending();
  // Accepts a layer that was never added as well as one that is hidden. The && stops at a missing
  // layer, so the [] lookup does not insert an entry for it.
  EXPECT_FALSE(map.layers.contains("poi-layer") && map.visible["poi-layer"]);
  EXPECT_TRUE(profile.pois.empty());
  EXPECT_EQ(screen.statuses.back(), std::nullopt);
}

TEST_F(OutsideDataCommandsTest, SurfacesGoUnderTheTrackAndASwitchOffDuringTheLookupWins) {
  commands.onShowSurface(true);
  EXPECT_EQ(screen.statuses.back(), "Loading surface types along the route…");
  http.runPending();
  ASSERT_TRUE(map.layers.contains("surface-layer"));
  // The recorded value is the layer the surfaces were put below, which keeps the track line drawn
  // on top of them.
  EXPECT_EQ(map.layers.at("surface-layer"), "track-line-casing");
  EXPECT_EQ(map.sources.at("surface-src")["features"][0]["properties"]["category"], "gravel");

  commands.onTrackLoaded();  // a new track: segments emptied, looked up again
  http.runPending();
  commands.onShowSurface(false);
  // Unlike the points of interest, switched-off surfaces lose their layer altogether.
  EXPECT_FALSE(map.layers.contains("surface-layer"));

  // With segments still held, switching on could draw them at once, and the late answer this part
  // is about might never be tested.
  state.surfaces.clear();
  commands.onShowSurface(true);
  commands.onShowSurface(false);
  http.runPending();
  EXPECT_FALSE(map.layers.contains("surface-layer"));
}

TEST_F(OutsideDataCommandsTest, POIsExploredWhilePlanningLeaveTheTracksOwnAlone) {
  commands.onShowPoiKind("peak", true);
  http.runPending();
  ASSERT_EQ(commands.trackPois().size(), 1u);
  PoiRecord explored;
  explored.kind = "peak";
  explored.lon = 7.1;
  explored.lat = 46.1;
  explored.name = "Elsewhere";
  // The same record is passed twice and gives two features: explored points are shown as handed
  // over, without merging duplicates.
  commands.showExploredPois({explored, explored});
  EXPECT_EQ(map.sources.at("poi-src")["features"].size(), 2u);
  commands.clearExploredPois();
  // Clearing empties the source but keeps it, so at() still finds it.
  EXPECT_TRUE(map.sources.at("poi-src")["features"].empty());

  // Back from planning, the track's own are shown again, without asking anew.
  commands.refreshPois();
  EXPECT_EQ(http.requests.size(), 1u);
  ASSERT_EQ(map.sources.at("poi-src")["features"].size(), 1u);
  EXPECT_EQ(map.sources.at("poi-src")["features"][0]["properties"]["name"], "Top");
  ASSERT_EQ(profile.pois.size(), 1u);
  EXPECT_EQ(profile.pois[0].name, "Top");
}

TEST_F(OutsideDataCommandsTest, AnswersForAnEarlierTrackAreDropped) {
  commands.onShowPoiKind("hut", true);
  // The track goes while the request is waiting. The answer does contain a hut, so an empty result
  // can only mean that it was dropped on arrival.
  commands.onTrackCleared();
  OwnedValueForTests::currentTrack(state).track.reset();
  http.runPending();
  EXPECT_FALSE(map.layers.contains("poi-layer"));
  EXPECT_TRUE(commands.trackPois().empty());
}

TEST_F(OutsideDataCommandsTest, WeatherShowsLoadingThenTheDaysAndNoDataOnFailure) {
  commands.refreshWeather();
  ASSERT_EQ(tripInfo.weather.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<WeatherLoading>(tripInfo.weather[0]));
  http.runPending();
  ASSERT_EQ(tripInfo.weather.size(), 2u);
  EXPECT_EQ(std::get<std::vector<ForecastDay>>(tripInfo.weather[1]).size(), 2u);
  const std::string url = http.requests.back().url;
  EXPECT_NE(url.find("latitude=45.905&longitude=6.855"), std::string::npos) << url;

  // A separate client has received no days yet, so the two from the first answer cannot stand in
  // for the failed request.
  ForecastClient failing(http, "http://other", [] { return 1.7e12; });
  OutsideDataCommands other(state, preferences, profileMarkers, notices,
                            {&pois, &surfaces, &failing, &map, &tripInfo});
  forecastAnswer = FakeHttpClient::status(500);
  other.onWeatherRefresh();
  http.runPending();
  // A failed request ends as an empty list of days, which differs from the monostate sent below
  // when there are no statistics to ask with.
  EXPECT_TRUE(std::get<std::vector<ForecastDay>>(tripInfo.weather.back()).empty());

  OwnedValueForTests::currentTrack(state).stats.reset();
  other.refreshWeather();
  // Checked without runPending(), since this state must reach the panel during the call itself.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(tripInfo.weather.back()));
}

}  // namespace
}  // namespace crestova::app
