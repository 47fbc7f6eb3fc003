// The controller's markers, map clicks and popup cards, flags and photos, against fakes of the
// screen and the map and a real SQLite key-value store.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>

#include "app/controller.h"
#include "app/controller_fixture.h"
#include "app/popup_cards.h"
#include "app/route_editor_ports.h"
#include "core/services/fake_http_client.h"
#include "i18n/translate.h"
#include "platform/sqlite_key_value_store.h"

namespace crestova::app {
namespace {

// Three days of walking north, 12 km a day, with a night between days; two waypoints, one with markup.
std::string threeDayGpx() {
  std::string gpx = R"(<?xml version="1.0"?><gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1">)";
  // The markup in the description is escaped, so the XML reader hands it on as real tags. The
  // waypoint cards below have to turn it into plain text.
  gpx +=
      R"(<wpt lat="45.95" lon="6.85"><ele>1510</ele><name>Refuge</name><desc>Open &lt;b&gt;June&lt;/b&gt;&lt;br/&gt;to Sept</desc></wpt>)";
  gpx += R"(<wpt lat="46.05" lon="6.85"><name>Col</name></wpt>)";
  gpx += "<trk><name>Trek</name><trkseg>";
  // Counts across the days, so the height climbs by 10 m with every point, from 1500 m to 1880 m
  // at the 39th.
  int point = 0;
  for (int day = 0; day < 3; ++day) {
    for (int i = 0; i <= 12; ++i) {
      // One step is 1000 m, at 111195 m to a degree. Each day starts where the last one ended: day
      // 0 with i = 12 and day 1 with i = 0 both give step 12, so the whole track is 36 km long.
      const double lat = 45.9 + (day * 12 + i) * 1000.0 / 111195.0;
      char text[200];
      // The points are 15 minutes apart: i = 5 gives 09:15 and i = 12 gives 11:00. Every day thus
      // runs from 08:00 to 11:00, and the stage card's "3 h 00 min" depends on it.
      std::snprintf(
          text, sizeof text,
          R"(<trkpt lat="%.9f" lon="6.85"><ele>%d</ele><time>2026-07-%02dT%02d:%02d:00Z</time></trkpt>)", lat,
          1500 + 10 * point, 1 + day, 8 + i / 4, (i % 4) * 15);
      gpx += text;
      ++point;
    }
  }
  gpx += "</trkseg></trk></gpx>";
  return gpx;
}

// Files each photo under its track key and its own id, so one id can exist for several tracks.
// Listing returns the records without the image bytes, which have to be asked for one by one.
class MemoryPhotoStore : public PhotoStore {
 public:
  std::vector<PhotoRecord> listPhotos(std::string_view key) override {
    std::vector<PhotoRecord> out;
    for (const auto& [k, entry] : entries) {
      if (k.first == key) out.push_back(entry.first);
    }
    return out;
  }
  std::optional<PhotoBytes> getPhotoBlob(std::string_view key, std::string_view id) override {
    ++blobReads;
    auto it = entries.find({std::string(key), std::string(id)});
    if (it == entries.end()) return std::nullopt;
    return it->second.second;
  }
  bool putPhoto(std::string_view key, const PhotoRecord& meta, const PhotoBytes& image) override {
    // Assigns rather than inserts, so storing the same id again replaces the earlier photo.
    entries[{std::string(key), meta.id}] = {meta, image};
    return true;
  }
  void removePhoto(std::string_view key, std::string_view id) override {
    entries.erase({std::string(key), std::string(id)});
  }
  std::map<std::pair<std::string, std::string>, std::pair<PhotoRecord, PhotoBytes>> entries;
  int blobReads = 0;
};

// Stores each file as a photo at the fallback, except files named "skip*"; answers at once.
class StoringIngester : public PhotoIngester {
 public:
  // Keeps a reference only, so the store has to outlive the ingester.
  explicit StoringIngester(PhotoStore& store) : store_(store) {}
  void ingest(PhotoIngestJob job, std::function<void(std::optional<PhotoRecord>)> onEach,
              std::function<void()> onDone) override {
    // Recorded before any file is looked at, so an empty list proves that ingest was never called.
    jobs.push_back(job);
    for (const auto& file : job.files) {
      const std::string name = file.filename().string();
      // A file that is not stored still gets its onEach call, with no record, so the caller can
      // count it among those tried.
      if (name.rfind("skip", 0) == 0 || !job.fallback) {
        onEach(std::nullopt);
        continue;
      }
      // The id follows from the file name: "a.jpg" becomes "a.jpg-1-1", which the photo test uses
      // for its click.
      PhotoRecord photo{name + "-1-1", job.fallback->lon, job.fallback->lat, std::nullopt,
                        name,          std::nullopt};
      store_.putPhoto(job.trackKey, photo, {1, 2, 3});
      onEach(photo);
    }
    // Called before ingest returns, so the closing status is already there when the event that
    // started the job comes back.
    onDone();
  }
  std::vector<PhotoIngestJob> jobs;

 private:
  PhotoStore& store_;
};

// The editor's map side, enough for the editor to open; its gestures are the test's.
struct QuietEditorMap : EditorMapPort {
  void setInput(EditorMapInput*) override {}
  bool hasMap() const override { return true; }
  std::optional<EditorMapArea> visibleArea() const override { return std::nullopt; }
  void createEditorLayers(const std::vector<nlohmann::json>&) override {}
  void setEditorData(const nlohmann::json&, const nlohmann::json&) override {}
  void removeEditorLayers(const std::vector<std::string>&) override {}
  void easeFlat(int) override {}
  void frameFlat(const Bounds&, int) override {}
  void flyTo(double, double, double, int) override {}
};

// The photo store, the key-value store and the track file stay the same across several start()
// calls in one test, so a later start acts as the next run of the program. The two switches take
// effect only if they are set before start().
class MarkersTest : public testing::ControllerFixture<> {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    // The file name matters: "trek.gpx" is the track's name, and flags and photos are stored under
    // it.
    trek = dir.filePath("trek.gpx").toStdString();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a test opens it.
    std::ofstream(trek) << threeDayGpx();
  }

  Controller& start() {
    StartOptions options;
    options.now = 1781604000;
    startController(options);
    // Markers are drawn after a style load, so each start loads one straight away; tests then find
    // the style's icons already asked for.
    map->loadStyle();
    return *controller;
  }

  void addParts(ControllerParts& parts) override {
    parts.photos = &photoStore;
    parts.photoIngester = &ingester;
    // Keeps the delay beside the work but never waits for it; the work runs when a test calls
    // runLater().
    parts.later = [this](int ms, std::function<void()> work) { later.emplace_back(ms, std::move(work)); };
    // The fixed clock and the fixed random number together make the id of a new flag predictable.
    parts.wallClock = [] { return std::int64_t{1750000000000}; };
    parts.random = [] { return 48213; };
    // Left unset, the controller has no way to open a link, which is the case the tests without
    // links need.
    if (offerLinks) parts.openExternal = [this](const std::string& url) { openedLinks.push_back(url); };
    if (withEditor) {
      parts.editorMap = &editorMap;
      parts.http = &http;
    }
  }

  // Returns the calls and empties the list, so each expectation sees only what happened since the
  // last one.
  std::vector<std::string> takeCalls() { return std::exchange(map->calls, {}); }

  void runLater() {
    // The list is taken out before it is run, because work may schedule more work. That lands in
    // the emptied list and waits for the next runLater() instead of changing the vector being
    // walked.
    auto due = std::exchange(later, {});
    for (auto& [ms, work] : due) work();
  }

  MapClick clickOn(const std::string& layer, nlohmann::json properties) {
    MapClick click;
    click.x = 300;
    click.y = 200;
    click.features.push_back({layer, std::move(properties)});
    return click;
  }

  std::filesystem::path trek;
  // Has to stay above the ingester, which is built with a reference to it.
  MemoryPhotoStore photoStore;
  StoringIngester ingester{photoStore};
  std::vector<std::pair<int, std::function<void()>>> later;
  bool offerLinks = true;
  bool withEditor = false;
  QuietEditorMap editorMap;
  crestova::testing_support::FakeHttpClient http;
  std::vector<std::string> openedLinks;
};

TEST_F(MarkersTest, AfterEveryStyleLoadStagesThenIconsThenTheIconLayers) {
  start();
  ASSERT_NE(events.markers, nullptr);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"images"});  // the style's icons, also before a track
  // From here on the fake map holds back its answer about the icons, so the test can see what is
  // drawn before they are ready.
  map->answerImagesAtOnce = false;
  events.track->onFile(trek);
  ASSERT_NE(controller->track(), nullptr);
  // The icon layers wait for their icons.
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"show stage-src", "images"}));
  ASSERT_EQ(map->pendingImages.size(), 1u);
  // The list is emptied before the callback runs, so a new request made by the callback would not
  // disturb the one in use.
  std::exchange(map->pendingImages, {}).front()();
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"show wpt-src raised", "show km-src raised"}));

  const auto& km = map->overlays.at("km-src")["features"];
  // Pins stand at every fifth kilometre, 5, 10 and so on up to 35, which makes seven on a 36 km
  // track.
  ASSERT_EQ(km.size(), 7u);  // 36 km: 5 … 35
  EXPECT_EQ(km[0]["properties"]["km"], 5);
  EXPECT_EQ(km[6]["properties"]["km"], 35);
  const auto& stages = map->overlays.at("stage-src")["features"];
  // Three days have two starts to mark: the first day gets no disc, so the first label is D2.
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ(stages[0]["properties"]["label"], "D2");
  EXPECT_EQ(map->overlays.at("wpt-src")["features"].size(), 2u);
  std::vector<std::string> clickable;
  for (const auto& layer : map->clickable) clickable.push_back(layer.id);
  EXPECT_EQ(clickable, (std::vector<std::string>{"poi-layer", "wpt-layer", "km-circle", "user-flag-layer",
                                                 "stage-circle", "photo-layer"}));

  // A style switch drops everything; the reload rebuilds it in the same order.
  map->setStyle("dark");
  // The fake keeps its overlays through setStyle, so the test empties them itself, as a real style
  // change would.
  map->overlays.clear();
  map->answerImagesAtOnce = true;
  map->loadStyle();
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"show stage-src", "images", "show wpt-src raised",
                                                   "show km-src raised"}));
}

TEST_F(MarkersTest, SwitchesRemoveTheMarkersAndAFileThatFailsKeepsThem) {
  start();
  events.track->onFile(trek);
  takeCalls();
  events.markers->onShowKmMarkers(false);
  EXPECT_EQ(map->overlays.count("km-src"), 0u);
  events.display->onShowWaypoints(false);
  EXPECT_EQ(map->overlays.count("wpt-src"), 0u);
  events.markers->onShowKmMarkers(true);
  EXPECT_EQ(map->overlays.count("km-src"), 1u);

  // A file that does not read leaves the track and its markers as they stood.
  const auto shown = map->overlays;
  const auto track = controller->track();
  // No such file was written, so the load fails at reading.
  events.track->onFile(dir.filePath("bad.gpx").toStdString());
  // Compares the track itself and not just its name: the one held before must still be in place,
  // not a copy read again.
  EXPECT_EQ(controller->track(), track);
  EXPECT_EQ(map->overlays, shown);
  EXPECT_EQ(map->overlays.count("km-src"), 1u);
}

TEST_F(MarkersTest, WaypointSwitchOnForATrackWithoutWaypointsAddsNothing) {
  start();
  const auto plain = dir.filePath("plain.gpx").toStdString();
  std::string gpx = threeDayGpx();
  // Cuts from the first waypoint up to the track element, which takes out both waypoints and
  // leaves the rest of the file valid.
  gpx.erase(gpx.find("<wpt"), gpx.find("<trk>") - gpx.find("<wpt"));
  std::ofstream(plain) << gpx;
  events.track->onFile(plain);
  events.display->onShowWaypoints(true);
  EXPECT_EQ(map->overlays.count("wpt-src"), 0u);
}

TEST_F(MarkersTest, ClicksOpenTheCardsOfTheirLayer) {
  start();
  events.track->onFile(trek);
  // Taken from the statistics instead of a fixed 36, because the length is measured from rounded
  // coordinates and the text below has to match it.
  const double totalKm = controller->stats()->distanceMeters / 1000;
  map->click(clickOn("km-circle", {{"km", 35}}));
  ASSERT_EQ(screen->popups.size(), 1u);
  const PopupCard km = screen->popups.back().card;
  EXPECT_EQ(km.title, "35 km");
  EXPECT_EQ(km.pictogram, "km-pin");
  char remaining[64];
  std::snprintf(remaining, sizeof remaining, "%.1f km \u2192 remaining", totalKm - 35);
  EXPECT_EQ(km.rows, std::vector<std::string>{remaining});
  EXPECT_EQ(screen->popups.back().x, 300);

  map->click(clickOn("stage-circle", {{"day", 2}}));
  const PopupCard stage = screen->popups.back().card;
  EXPECT_EQ(stage.title, "Day 2");
  ASSERT_EQ(stage.rows.size(), 2u);
  // Checks only the beginning of the row: a day has twelve steps of 1000 m. The climb that follows
  // is left out.
  EXPECT_EQ(stage.rows[0].substr(0, 4), "12.0");
  EXPECT_EQ(stage.rows[1], "3 h 00 min");

  map->click(clickOn("wpt-layer",
                     {{"name", "Refuge"}, {"ele", 1510}, {"description", "Open <b>June</b><br/>to Sept"}}));
  const PopupCard waypoint = screen->popups.back().card;
  EXPECT_EQ(waypoint.title, "Refuge");
  EXPECT_EQ(waypoint.rows, std::vector<std::string>{"1510 m"});
  EXPECT_EQ(waypoint.description, "Open June\nto Sept");

  // Features without the property their card needs open nothing; nor do clicks beside the markers.
  const auto opened = screen->popups.size();
  // A click that hits a marker but cannot fill a card changes nothing: it opens no card and does
  // not count as a click beside the markers. Only the empty click further down asks the screen to
  // close.
  map->click(clickOn("km-circle", nlohmann::json::object()));
  map->click(clickOn("user-flag-layer", {{"id", "f-not-here"}}));
  EXPECT_EQ(screen->popupCloses, 0);
  map->click(MapClick{});
  EXPECT_EQ(screen->popups.size(), opened);
  EXPECT_EQ(screen->popupCloses, 1);
}

// Several markers under the pointer: the topmost opens its card, but a kilometre pin standing on the
// disc of a day's start gives way to the disc.
TEST_F(MarkersTest, AStageDiscWinsOverTheKilometrePinOnIt) {
  start();
  events.track->onFile(trek);
  // The features of a click are listed from the topmost down. A pin on top gives way if a disc
  // lies anywhere below it, even with a waypoint in between; any other topmost marker keeps its
  // card, so a waypoint above a disc still wins.
  const ClickedFeature pin{"km-circle", {{"km", 15}}};
  const ClickedFeature disc{"stage-circle", {{"day", 2}}};
  const ClickedFeature waypoint{"wpt-layer", {{"name", "Refuge"}}};
  const struct {
    const char* name;
    std::vector<ClickedFeature> features;
    std::string title;
  } cases[] = {
      {"pin above the disc", {pin, disc}, "Day 2"},
      {"pin above a waypoint and the disc", {pin, waypoint, disc}, "Day 2"},
      {"disc above the pin", {disc, pin}, "Day 2"},
      {"pin above a waypoint", {pin, waypoint}, "15 km"},
      {"waypoint above the disc", {waypoint, disc}, "Refuge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapClick click;
    click.features = c.features;
    // Counted afresh for each case, since the screen keeps all the cards opened so far. Exactly
    // one more must appear, never one for each marker under the pointer.
    const auto opened = screen->popups.size();
    map->click(click);
    ASSERT_EQ(screen->popups.size(), opened + 1);
    EXPECT_EQ(screen->popups.back().card.title, c.title);
  }
}

// An open card stays on its marker while the camera moves; once closed, it is followed no more.
TEST_F(MarkersTest, AnOpenCardFollowsItsMarkerWhenTheCameraMoves) {
  start();
  events.track->onFile(trek);
  MapClick click = clickOn("km-circle", {{"km", 5}});
  // Differs from the screen position that clickOn sets: the map follows this geographic point, and
  // the card is moved to wherever it appears on screen.
  click.at = {6.81, 45.92};
  map->click(click);
  ASSERT_EQ(screen->popups.size(), 1u);
  ASSERT_TRUE(map->followed.has_value());
  EXPECT_EQ(*map->followed, (LngLat{6.81, 45.92}));
  map->moveFollowedPoint(340, 180);
  map->moveFollowedPoint(352, 171);
  EXPECT_EQ(screen->popupMoves, (std::vector<std::pair<int, int>>{{340, 180}, {352, 171}}));

  // Escape closes it; so does a click beside the markers after another card opened.
  events.popups->onEscapeKey();
  EXPECT_FALSE(map->followed.has_value());
  map->click(click);
  EXPECT_TRUE(map->followed.has_value());
  map->click(MapClick{});
  EXPECT_FALSE(map->followed.has_value());
  // Moves the point after the card has closed; the list of moves has to stay at the two from
  // before.
  map->moveFollowedPoint(1, 1);
  EXPECT_EQ(screen->popupMoves.size(), 2u);
}

// A point of interest's card links to OpenStreetMap and the link opens it; where nothing can open a
// link, the card offers none.
TEST_F(MarkersTest, APoiCardsLinkOpensOpenStreetMap) {
  start();
  events.track->onFile(trek);
  map->click(clickOn("poi-layer", {{"kind", "hut"}, {"name", "Refuge"}, {"osmId", "node/42"}}));
  ASSERT_EQ(screen->popups.size(), 1u);
  const PopupCard card = screen->popups.back().card;
  ASSERT_EQ(card.links.size(), 1u);
  // Hands back the target exactly as the card gave it, as the screen would, so the test does not
  // depend on how a target is written.
  events.popups->onMapPopupLink(card.links[0].target);
  EXPECT_EQ(openedLinks, std::vector<std::string>{"https://www.openstreetmap.org/node/42"});
}

// While a route is planned a click on the map belongs to the editor: a point of interest under it
// opens no card; after leaving the editor it does again.
TEST_F(MarkersTest, WhilePlanningAClickOnAPoiOpensNoCard) {
  withEditor = true;
  start();
  // No track is loaded here, as the card of a point of interest does not need one. The same click
  // serves both halves of the test, so only the state of the editor can make the difference.
  const MapClick onHut = clickOn("poi-layer", {{"kind", "hut"}, {"name", "Refuge"}, {"osmId", "node/42"}});
  ASSERT_NE(events.editor, nullptr);
  events.editor->onEditorEnter();
  ASSERT_TRUE(controller->routeEditor()->isActive());
  map->click(onHut);
  EXPECT_TRUE(screen->popups.empty());
  EXPECT_FALSE(map->followed.has_value());
  events.editor->onEditorCancel();
  ASSERT_FALSE(controller->routeEditor()->isActive());
  map->click(onHut);
  EXPECT_EQ(screen->popups.size(), 1u);
}

TEST_F(MarkersTest, WithoutAWayToOpenLinksAPoiCardOffersNone) {
  offerLinks = false;
  start();
  events.track->onFile(trek);
  map->click(clickOn("poi-layer", {{"kind", "hut"}, {"name", "Refuge"}, {"osmId", "node/42"}}));
  ASSERT_EQ(screen->popups.size(), 1u);
  EXPECT_TRUE(screen->popups.back().card.links.empty());
}

TEST_F(MarkersTest, StageCardRoundsTheDurationToWholeMinutes) {
  // The cards are built directly here, without a controller, and their texts are compared in
  // English, so the language is set first.
  i18n::setCurrentLanguage("en");
  TrackStats stats;
  Stage stage;
  stage.index = 1;
  stage.distanceMeters = 12345;
  stage.gainMeters = 811.6;
  // 59 min 59 s rounds to 60 minutes before it is split into hours and minutes, giving "1 h 00
  // min" and not "0 h 60 min".
  stage.durationSeconds = 3599;
  stats.stages = std::vector<Stage>{stage};
  const PopupCard card = stageCard(1, stats);
  EXPECT_EQ(card.rows, (std::vector<std::string>{"12.3 km \u00b7 \u2191 812 m", "1 h 00 min"}));
  // A day that is not among the stages gives a card without rows, and so does a kilometre pin when
  // there are no statistics.
  EXPECT_TRUE(stageCard(4, stats).rows.empty());
  EXPECT_TRUE(kmCard(5, std::nullopt).rows.empty());
  // The pin at 40 km lies beyond the 12.345 km of the track; the remaining distance stops at zero
  // instead of going negative.
  EXPECT_EQ(kmCard(40, stats).rows, std::vector<std::string>{"0.0 km \u2192 remaining"});
}

TEST_F(MarkersTest, ProfileMarkersAnswerWithCards) {
  start();
  events.track->onFile(trek);
  ASSERT_TRUE(profile->poiClick);
  // The marker carries no height, yet the card shows 1510 m and the description: both come from
  // the waypoint of the loaded track.
  const auto card = profile->poiClick(ProfileMarker{{6.85, 45.95}, "waypoint", "Refuge", std::nullopt});
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title, "Refuge");
  EXPECT_EQ(card->rows, std::vector<std::string>{"1510 m"});
  EXPECT_EQ(card->description, "Open June\nto Sept");
  // With an empty name the title falls back to the translated kind, and the height of 2100.4 is
  // shown in whole metres.
  const auto hut = profile->poiClick(ProfileMarker{{6.8, 45.9}, "hut", "", 2100.4});
  ASSERT_TRUE(hut);
  EXPECT_EQ(hut->title, "Mountain hut");
  EXPECT_EQ(hut->pictogram, "poi-hut");
  EXPECT_EQ(hut->rows, std::vector<std::string>{"2100 m"});
}

// The profile's cards of points of interest link to OpenStreetMap as the map's do, and the link opens.
TEST_F(MarkersTest, AProfilePoiCardsLinkOpensOpenStreetMap) {
  start();
  events.track->onFile(trek);
  const auto hut = profile->poiClick(ProfileMarker{{6.8, 45.9}, "hut", "Refuge", 2100, "way/77"});
  ASSERT_TRUE(hut);
  ASSERT_EQ(hut->links.size(), 1u);
  EXPECT_EQ(hut->links[0].text, "Open in OpenStreetMap \u2197");
  ASSERT_TRUE(profile->popupLink);
  profile->popupLink(hut->links[0].target);
  EXPECT_EQ(openedLinks, std::vector<std::string>{"https://www.openstreetmap.org/way/77"});
  // Without an id, no link.
  EXPECT_TRUE(profile->poiClick(ProfileMarker{{6.8, 45.9}, "hut", "Refuge", 2100, ""})->links.empty());
}

TEST_F(MarkersTest, WithoutAWayToOpenLinksAProfilePoiCardOffersNone) {
  offerLinks = false;
  start();
  events.track->onFile(trek);
  EXPECT_TRUE(profile->poiClick(ProfileMarker{{6.8, 45.9}, "hut", "Refuge", 2100, "way/77"})->links.empty());
}

TEST_F(MarkersTest, AFlagIsMadeEditedAndDeletedAndComesBackWithTheTrack) {
  start();
  events.track->onFile(trek);
  ASSERT_NE(events.flags, nullptr);
  // The fake map turns the pixel 685 into the longitude 6.85.
  events.flags->onMapContextRequest(685, 4595);
  ASSERT_EQ(screen->contextMenus.size(), 1u);
  EXPECT_DOUBLE_EQ(screen->contextMenus[0].lng, 6.85);
  events.flags->onAddFlag(6.85, 45.95);
  ASSERT_EQ(screen->flagModals.size(), 1u);
  EXPECT_FALSE(screen->flagModals[0].edit);

  // Without an id the save makes a new flag; with one, as further down, it changes the flag that
  // has it.
  events.flags->onFlagSave(FlagSaveRecord{std::nullopt, 6.85, 45.95, "<i>Spring</i>", "fill <b>up</b>"});
  const auto stored = loadFlags(*store, "trek.gpx");
  ASSERT_EQ(stored.size(), 1u);
  // The id joins the fixture's clock in milliseconds and its random number; the creation time is
  // the same clock value written as a UTC date.
  EXPECT_EQ(stored[0].id, "f-1750000000000-48213");
  EXPECT_EQ(stored[0].createdAt, "2025-06-15T15:06:40.000Z");
  ASSERT_EQ(map->overlays.count("user-flag-src"), 1u);
  // The title reaches the map as it was typed. On the card it is shown as plain text too, while
  // the description loses its tags.
  EXPECT_EQ(map->overlays.at("user-flag-src")["features"][0]["properties"]["title"], "<i>Spring</i>");

  // The next run lists it again with the track.
  start();
  events.track->onFile(trek);
  ASSERT_EQ(map->overlays.count("user-flag-src"), 1u);
  map->click(clickOn("user-flag-layer", {{"id", stored[0].id}}));
  ASSERT_EQ(screen->popups.size(), 1u);
  const PopupCard card = screen->popups.back().card;
  EXPECT_EQ(card.title, "<i>Spring</i>");  // shown as text
  EXPECT_EQ(card.description, "fill up");
  ASSERT_EQ(card.links.size(), 1u);
  EXPECT_EQ(card.links[0].text, "Edit");

  // This link leads back into the program: it opens the flag's form, filled with what is stored.
  events.popups->onMapPopupLink(card.links[0].target);
  ASSERT_EQ(screen->flagModals.size(), 1u);
  ASSERT_TRUE(screen->flagModals[0].edit);
  EXPECT_EQ(screen->flagModals[0].edit->existingId, stored[0].id);
  EXPECT_EQ(screen->flagModals[0].edit->title, "<i>Spring</i>");

  // Saving with the existing id replaces title, text and position in place: there is still one
  // flag, and it keeps its first creation time.
  events.flags->onFlagSave(FlagSaveRecord{stored[0].id, 6.9, 46.0, "Spring", "dry in August"});
  const auto edited = loadFlags(*store, "trek.gpx");
  ASSERT_EQ(edited.size(), 1u);
  EXPECT_EQ(edited[0].title, "Spring");
  EXPECT_EQ(edited[0].createdAt, stored[0].createdAt);
  EXPECT_DOUBLE_EQ(edited[0].lng, 6.9);

  events.flags->onFlagDelete(stored[0].id);
  EXPECT_TRUE(loadFlags(*store, "trek.gpx").empty());
  // Deleting the last flag removes the map source altogether instead of leaving an empty one.
  EXPECT_EQ(map->overlays.count("user-flag-src"), 0u);
}

// On a full store a new flag was drawn, never written and gone after a restart without a word: it is
// told, stays shown, and the next change writes every flag held.
TEST_F(MarkersTest, AFlagTheStoreRefusesIsToldKeptAndWrittenAtTheNextChange) {
  start();
  events.track->onFile(trek);
  const std::string fillerKey = "crestova:v1:filler";
  // The filler is sized from the room left: its key, its value and 16 spare bytes add up to the
  // rest of the quota. The filler itself still fits, but a flag does not.
  const std::int64_t room = SqliteKeyValueStore::kDefaultQuotaBytes - store->usedBytes();
  ASSERT_TRUE(store->set(fillerKey, std::string(room - fillerKey.size() - 16, 'x')));
  // Emptied so that the error checked next can only come from saving the flag.
  screen->errors.clear();

  events.flags->onFlagSave(FlagSaveRecord{std::nullopt, 6.85, 45.95, "Spring", "fill up"});
  EXPECT_EQ(screen->lastError(), i18n::translate("error.flags_not_saved"));
  EXPECT_TRUE(loadFlags(*store, "trek.gpx").empty());
  // The controller's list and the store differ at this point: the flag is held and drawn, but not
  // written.
  ASSERT_EQ(controller->flags().size(), 1u);
  ASSERT_EQ(map->overlays.count("user-flag-src"), 1u);
  EXPECT_EQ(map->overlays.at("user-flag-src")["features"].size(), 1u) << "still shown";

  ASSERT_TRUE(store->remove(fillerKey));
  // Saving a second flag writes the whole list, which is how the first one reaches the store, and
  // ahead of the new one.
  events.flags->onFlagSave(FlagSaveRecord{std::nullopt, 6.86, 45.96, "Col", ""});
  const auto stored = loadFlags(*store, "trek.gpx");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].title, "Spring");
  EXPECT_EQ(stored[1].title, "Col");
  start();
  events.track->onFile(trek);
  EXPECT_EQ(controller->flags(), stored) << "both come back with the track";
}

TEST_F(MarkersTest, WithoutATrackNoFlagIsSaved) {
  start();
  events.flags->onFlagSave(FlagSaveRecord{std::nullopt, 6.85, 45.95, "Spring", ""});
  events.flags->onFlagDelete("f-1");
  // Flags are stored under the track's name; with no track, nothing may be written under the bare
  // prefix.
  EXPECT_EQ(store->get("crestova:flags:"), std::nullopt);
  EXPECT_TRUE(map->overlays.empty());
}

TEST_F(MarkersTest, PhotosLandAtThePendingPositionThenAtThePlayer) {
  start();
  ASSERT_NE(events.photos, nullptr);
  events.photos->onPhotoFiles({"/x/a.jpg"});
  EXPECT_EQ(screen->lastError(), "Load a track first to pin a photo on it.");
  // The refusal comes before the ingester is called, so no job is recorded.
  EXPECT_TRUE(ingester.jobs.empty());

  events.track->onFile(trek);
  screen->statuses.clear();  // the track's own "Loading…" and its clearing
  // Remembers the position and opens the picker; the files arrive later through onCameraPick and
  // take the position from there.
  events.photos->onAddPhotoAt(7.5, 46.5);
  EXPECT_EQ(screen->photoPickers, 1);
  events.photos->onCameraPick({"/x/a.jpg", "/x/skip.jpg"});
  ASSERT_EQ(ingester.jobs.size(), 1u);
  EXPECT_EQ(ingester.jobs[0].trackKey, "trek.gpx");
  EXPECT_EQ(ingester.jobs[0].fallback, (LngLat{7.5, 46.5}));
  // Both files are announced, but "skip.jpg" yields no photo, so the closing text counts one of
  // two.
  EXPECT_EQ(screen->statuses,
            (std::vector<std::optional<std::string>>{"Adding 2 photo(s)\u2026", "1 of 2 photo(s) added."}));
  ASSERT_EQ(map->overlays.count("photo-src"), 1u);
  EXPECT_EQ(map->overlays.at("photo-src")["features"].size(), 1u);
  // Runs the delayed work that takes the status away again.
  runLater();
  EXPECT_EQ(screen->statuses.back(), std::nullopt);

  // The pending position is used once; the next batch goes to the player's point.
  events.photos->onPhotoFiles({"/x/b.jpg"});
  ASSERT_EQ(ingester.jobs.size(), 2u);
  ASSERT_TRUE(ingester.jobs[1].fallback);
  // The player has not moved, so its position is the first point of the track.
  EXPECT_DOUBLE_EQ(ingester.jobs[1].fallback->lon, 6.85);
  EXPECT_NEAR(ingester.jobs[1].fallback->lat, 45.9, 1e-9);
  EXPECT_EQ(controller->trackName(), "trek.gpx");

  // The switch hides them; the card reads its picture after it opened.
  events.photos->onShowPhotos(false);
  EXPECT_EQ(map->overlays.count("photo-src"), 0u);
  events.photos->onShowPhotos(true);
  map->click(clickOn("photo-layer", {{"id", "a.jpg-1-1"}}));
  ASSERT_EQ(screen->popups.size(), 1u);
  EXPECT_TRUE(screen->popups.back().card.hasPhoto);
  EXPECT_EQ(screen->popups.back().card.fileName, "a.jpg");
  // The card opens first and without its picture; the bytes come only with the delayed work, so a
  // slow read would not hold up the card.
  EXPECT_TRUE(screen->popupImages.empty());
  runLater();
  ASSERT_EQ(screen->popupImages.size(), 1u);
  EXPECT_EQ(screen->popupImages[0].first, 1);
  EXPECT_EQ(screen->popupImages[0].second, (PhotoBytes{1, 2, 3}));

  // Stored under the track key: the next run lists them with the track.
  start();
  events.track->onFile(trek);
  // Both photos, from the picked position and from the player's, are listed again from the store
  // that outlived the first run.
  EXPECT_EQ(map->overlays.at("photo-src")["features"].size(), 2u);
}

}  // namespace
}  // namespace crestova::app
