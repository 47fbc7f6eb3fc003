// The bundle import and export flows and the GPX export, against the fakes of the screen and map, a
// scripted background and delivery, and the real key-value store.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <deque>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/controller.h"
#include "app/controller_fixture.h"
#include "app/outside_data_clients.h"
#include "core/services/fake_http_client.h"
#include "i18n/translate.h"
#include "platform/sqlite_key_value_store.h"
#include "prefs/last_track.h"
#include "prefs/preferences_store.h"
#include "track/track_reader.h"
#include "track/track_text.h"

namespace crestova::app {
namespace {

using testing::FakeScreen;

// Three track points and two waypoints, of which only the first has a name. Importing keeps both
// waypoints, while the GPX export writes just the named one, so tests expect 2 in one place and 1
// in the other.
const std::string kWalk =
    R"(<?xml version="1.0"?><gpx version="1.1"><wpt lat="45.9005" lon="6.8501"><ele>1510</ele><name>Refuge</name></wpt>)"
    R"(<wpt lat="45.9006" lon="6.8502"></wpt><trk><name>Walk</name><trkseg>)"
    R"(<trkpt lat="45.90" lon="6.85"><ele>1500</ele></trkpt><trkpt lat="45.91" lon="6.85"><ele>1550</ele></trkpt>)"
    R"(<trkpt lat="45.92" lon="6.86"><ele>1600</ele></trkpt></trkseg></trk></gpx>)";

// Records the display setters that FakeScreen ignores. The four switches and the POI kinds share
// one map, keyed by a short name or by the kind itself, so a test can compare the whole set at
// once; a key is there only if its setter was called.
class BundleScreen : public FakeScreen {
 public:
  void setDeparture(const std::string& d) override { departure = d; }
  void setShowKmMarkers(bool on) override { toggles["km"] = on; }
  void setShowSurface(bool on) override { toggles["surface"] = on; }
  void setShowPhotos(bool on) override { toggles["photos"] = on; }
  void setShowWaypoints(bool on) override { toggles["waypoints"] = on; }
  void setShowPoiKind(const std::string& kind, bool on) override { toggles[kind] = on; }

  std::string departure;
  std::map<std::string, bool> toggles;
};

// Work waits until the test runs it, so the test chooses what finishes first.
class ScriptedWork : public BackgroundWork {
 public:
  void run(std::function<void()> work, std::function<void()> done) override {
    jobs.push_back({std::move(work), std::move(done)});
  }
  void later(int ms, std::function<void()> action) override { timers.push_back({ms, std::move(action)}); }
  // Runs the oldest job, its work and then its done, and returns false when none waits. The job
  // leaves the queue before it runs, because either callback may queue another one, which then
  // goes to the back.
  bool step() {
    if (jobs.empty()) return false;
    auto job = std::move(jobs.front());
    jobs.pop_front();
    job.first();
    job.second();
    return true;
  }
  // Also runs the jobs that are queued while it runs, so a chain such as reading a bundle and then
  // staging its photos one by one is carried to its end. Timers are not touched.
  void runAll() {
    while (step()) {
    }
  }
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs;
  // Each delay with its action, kept in order of request. Nothing here runs them; a test calls the
  // action itself to play the time passing.
  std::vector<std::pair<int, std::function<void()>>> timers;
};

// Answers inside deliver itself, with whatever answer holds at that moment, so a test sets answer
// before it starts the export. The request is stored first and can already be read when done runs.
class ScriptedDelivery : public host::FileDelivery {
 public:
  void deliver(host::DeliveryRequest request,
               std::function<void(const host::DeliveryOutcome&)> done) override {
    requests.push_back(std::move(request));
    done(answer);
  }
  std::vector<host::DeliveryRequest> requests;
  host::DeliveryOutcome answer{host::DeliveryOutcome::Kind::Saved, {}};
};

// Keeps an import in two stages: photos wait in staged under the import id, and reach images only
// through commitImportPhotos after commitImport has recorded the same id and key. Looking at
// images, flags and lastTrack therefore shows what was really committed, apart from what was only
// staged.
class MemoryStores : public BundleStores {
 public:
  std::optional<BundleImage> photoImage(const std::string& key, const std::string& id) override {
    auto it = images.find({key, id});
    if (it == images.end()) return std::nullopt;
    return it->second;
  }
  std::string beginImport() override {
    // A new import drops whatever an abandoned one had staged. The ids count up from import-1, so
    // a test can name the import it expects.
    staged.clear();
    return "import-" + std::to_string(++imports);
  }
  std::optional<BundlePhoto> stagePhotoFromBundle(const std::string& id, const BundlePhoto& photo,
                                                  const BundleImage& image) override {
    // One photo id can be refused to play a store that cannot take it; the empty result is how the
    // importer learns of it.
    if (refuse == photo.id) return std::nullopt;
    staged[id][photo.id] = image;
    return photo;
  }
  bool commitImport(const std::string& id, const std::string& key, const std::string& text,
                    const std::optional<std::vector<BundleFlag>>& list) override {
    // Fails before anything is written, so a refused commit leaves the track, the flags and the
    // committed key as they were.
    if (refuseCommit) return false;
    committed[id] = key;
    lastTrack = {text, key};
    // No list means that the bundle says nothing about flags and the stored ones stay; an empty
    // list would replace them with none.
    if (list) flags[key] = *list;
    return true;
  }
  bool commitImportPhotos(const std::string& id, const std::string& key) override {
    // The photos are refused unless commitImport went before with this id and key, which holds the
    // importer to that order.
    if (committed[id] != key) return false;
    // The images are moved out, so the staged entry is of no more use and is erased below.
    for (auto& [photoId, image] : staged[id]) images[{key, photoId}] = std::move(image);
    staged.erase(id);
    return true;
  }
  void endImport(const std::string& id) override { ended.push_back(id); }

  std::map<std::pair<std::string, std::string>, BundleImage> images;
  std::map<std::string, std::vector<BundleFlag>> flags;
  std::map<std::string, std::map<std::string, BundleImage>> staged;
  std::map<std::string, std::string> committed;
  std::vector<std::string> ended;
  std::optional<LastTrack> lastTrack;
  std::string refuse;
  bool refuseCommit = false;
  int imports = 0;
};

// The POI and surface layers as the controller sets them.
class OverpassRequests : public OutsideDataMap {
 public:
  void setGeoJsonLayer(const std::string& sourceId, const nlohmann::json&, const nlohmann::json&,
                       const std::string&) override {
    sources.insert(sourceId);
  }
  void setLayerVisible(const std::string&, bool) override {}
  void setLayerFilter(const std::string&, const nlohmann::json&) override {}
  void removeGeoJsonLayer(const std::string&, const std::string& sourceId) override {
    sources.erase(sourceId);
  }
  std::set<std::string> sources;
};

class BundleCommandsTest : public testing::ControllerFixture<BundleScreen> {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    start();
  }

  // SetUp calls this for each test, and a test may call it again to get a controller with another
  // start file or with the outside data turned on.
  void start(std::optional<std::filesystem::path> startFile = std::nullopt) {
    StartOptions options;
    options.now = 1781604000;
    options.systemLanguage = "en";
    options.startFile = startFile;
    startController(options);
    // Sets the flag without running the style handlers; a test that needs those calls
    // map->loadStyle().
    map->styleLoaded = true;
  }

  void addParts(ControllerParts& parts) override {
    parts.bundles = {&stores, &delivery, &work};
    // A fixed time, so that nothing stored or written depends on the day the test runs.
    parts.wallClock = [] { return std::int64_t{1781546671112}; };
    // Read when the parts are put together, so a test has to set withOutsideData before it calls
    // start() again. The HTTP answers come from the fake client and their reading goes through the
    // same scripted work queue as the bundles.
    if (withOutsideData) {
      ServiceHosts hosts;
      hosts.overpass = {"http://a/api/interpreter", "http://b/api/interpreter", "http://c/api/interpreter"};
      hosts.openMeteo = "http://meteo";
      outsideData = makeOutsideDataClients(http, *store, hosts, parts.wallClock, &work);
      parts.outsideData = outsideData.services(&outsideMap);
    }
  }

  void openWalk(const std::string& name = "Walk.GPX") { events.track->onFile(writeFile(name, kWalk)); }

  // Writes a bundle with the real writer from the photos, images and flags below, so the import
  // tests read the true format. The track text is not checked here, which lets a test wrap a
  // broken GPX in a bundle that is otherwise whole.
  std::string bundleBytes(const std::string& name, const std::string& text) {
    BundleWriteInput in;
    in.trackText = text;
    in.trackName = name;
    in.photos = &photos;
    // Throws if a photo has no entry in images, so the two lists must keep the same ids.
    in.readImage = [this](const BundlePhoto& p) { return std::optional<BundleImage>(images.at(p.id)); };
    in.flags = &flags;
    // Surfaces are the one switch that is on, and two POI kinds are listed; the import test
    // expects just these to come out as true.
    in.display = {false, false, false, false, true, false, std::vector<std::string>{"peak", "hut"}};
    in.departure = "2026-07-01T06:15";
    in.speedKmh = 3.5;
    in.createdAtMs = 1;
    return writeBundle(in);
  }

  // Reads from the key-value store, not from the controller, so it shows what would be found at
  // the next start.
  Preferences storedPreferences() { return readPreferences(*store, Preferences{}); }

  ScriptedWork work;
  ScriptedDelivery delivery;
  MemoryStores stores;
  bool withOutsideData = false;
  crestova::testing_support::FakeHttpClient http;
  OverpassRequests outsideMap;
  OutsideDataClients outsideData;

  // The second photo leaves both of its optional fields empty, so a round trip also covers absent
  // values.
  std::vector<BundlePhoto> photos{{"a.jpg-3-1", 6.851, 45.905, 1750000000000, "a.jpg", "Lac"},
                                  {"b.jpg-3-2", 6.852, 45.906, std::nullopt, "b.jpg", std::nullopt}};
  // The image bytes are short stubs that are only compared. The explicit length fixes how many
  // bytes the first string takes.
  std::map<std::string, BundleImage> images{{"a.jpg-3-1", {std::string("\xFF\xD8\xFF", 3), "image/jpeg"}},
                                            {"b.jpg-3-2", {"\x89PNG", "image/png"}}};
  std::vector<BundleFlag> flags{{"f-1-1", 6.85, 45.91, "Source", "", "2026-06-15T10:00:00.000Z"},
                                {"f-2-2", 6.86, 45.92, "Col", "Vent", "2026-06-15T11:00:00.000Z"}};
};

// Follows one import from the file to the screen: nothing but the status toast changes until the
// queued work runs, then the controller, the stores, the saved preferences and the screen must all
// agree with the bundle.
TEST_F(BundleCommandsTest, ImportRestoresTrackPhotosFlagsSettingsAndSaysSo) {
  ASSERT_NE(events.bundles, nullptr) << "the feature is offered";
  events.bundles->onBundle(writeFile("trip.csb", bundleBytes("Mont Blanc", kWalk)));
  EXPECT_EQ(screen->statuses.back(), "Building bundle…");
  EXPECT_EQ(controller->track(), nullptr) << "nothing changes before the bundle is read off the event thread";
  work.runAll();

  ASSERT_NE(controller->track(), nullptr);
  EXPECT_EQ(controller->trackName(), "Mont Blanc");
  EXPECT_EQ(controller->trackText(), kWalk);
  EXPECT_EQ(controller->waypoints().size(), 2u);
  EXPECT_EQ(controller->photos().records(), photos);
  // The image is stored under the track name together with the photo id, so the same photo id in
  // two tracks does not clash.
  EXPECT_EQ(stores.images.at({"Mont Blanc", "b.jpg-3-2"}).bytes, "\x89PNG");
  EXPECT_EQ(controller->flags(), flags);
  EXPECT_EQ(stores.flags.at("Mont Blanc"), flags);
  EXPECT_EQ(stores.lastTrack, (LastTrack{kWalk, "Mont Blanc"}))
      << "the track is stored with the import's commit";
  // The import is ended exactly once, after its commit.
  EXPECT_EQ(stores.ended, std::vector<std::string>{"import-1"});

  const Preferences stored = storedPreferences();
  EXPECT_FALSE(stored.showElevation);
  EXPECT_FALSE(stored.showGradient);
  EXPECT_TRUE(stored.showSurface);
  EXPECT_EQ(stored.visiblePoiKinds, (std::vector<std::string>{"peak", "hut"}));
  EXPECT_EQ(stored.departure, "2026-07-01T06:15");
  EXPECT_EQ(stored.speedKmh, 3.5);
  EXPECT_EQ(screen->showElevation, false);
  EXPECT_EQ(profile->visible, false);
  // Nine entries: the four switches and all five kinds. The kinds that the bundle does not list
  // must be switched off explicitly, not just left alone, or those shown before would stay on.
  EXPECT_EQ(screen->toggles, (std::map<std::string, bool>{{"km", false},
                                                          {"surface", true},
                                                          {"photos", false},
                                                          {"waypoints", false},
                                                          {"hut", true},
                                                          {"shelter", false},
                                                          {"spring", false},
                                                          {"water", false},
                                                          {"peak", true}}));
  EXPECT_EQ(screen->departure, "2026-07-01T06:15");
  EXPECT_EQ(screen->speed, 3.5);

  EXPECT_EQ(screen->statuses.back(), "Bundle imported");
  ASSERT_EQ(work.timers.size(), 1u);
  EXPECT_EQ(work.timers[0].first, 2500);
  // Plays the 2.5 seconds passing, after which the toast must be cleared.
  work.timers[0].second();
  EXPECT_EQ(screen->statuses.back(), std::nullopt);
}

// Imports a bundle, shares it again and reads the result with the real reader, so anything lost on
// either side shows up as a difference.
TEST_F(BundleCommandsTest, ExportWritesWhatImportRestores) {
  events.bundles->onBundle(writeFile("trip.csb", bundleBytes("Mont Blanc: jour 1/3", kWalk)));
  work.runAll();
  events.bundles->onShare();
  EXPECT_EQ(screen->statuses.back(), "Building bundle…");
  EXPECT_TRUE(delivery.requests.empty()) << "the bundle is written off the event thread";
  work.runAll();
  ASSERT_EQ(delivery.requests.size(), 1u);
  // The characters that do not suit a file name become hyphens, and a run of them becomes one: the
  // colon and space after Blanc give a single hyphen. The name inside the bundle, checked below,
  // keeps them.
  EXPECT_EQ(delivery.requests[0].suggestedName, "Mont-Blanc-jour-1-3.csb");
  EXPECT_EQ(delivery.requests[0].mediaType, "application/octet-stream");
  EXPECT_EQ(screen->statuses.back(), "Bundle ready, downloading…");

  const BundleContents back = readBundle(delivery.requests[0].bytes);
  EXPECT_EQ(back.trackText, kWalk);
  EXPECT_EQ(back.trackName, "Mont Blanc: jour 1/3");
  ASSERT_EQ(back.photos.size(), 2u);
  EXPECT_EQ(back.photos[0].photo, photos[0]);
  EXPECT_EQ(back.photos[1].image.bytes, "\x89PNG");
  EXPECT_EQ(back.flags, flags);
  EXPECT_EQ(back.display.showElevation, false);
  EXPECT_EQ(back.display.visiblePoiKinds, (std::vector<std::string>{"peak", "hut"}));
  EXPECT_EQ(back.departure, "2026-07-01T06:15");
  EXPECT_EQ(back.speedKmh, 3.5);
}

TEST_F(BundleCommandsTest, ALongRecordingKeptCompressedIsExportedByteForByte) {
  // Over a megabyte, so the text is kept compressed; with CRLF and a comment the reader ignores, so
  // only the text as read gives them back.
  std::string text =
      "<?xml version=\"1.0\"?>\r\n<gpx version=\"1.1\"><!-- recorded --><trk><name>Long</name><trkseg>";
  // Each line is 63 bytes, as the latitude runs from 45.900000 to 45.919999 and the height from
  // 1500 to 1799 without a change in length. 20,000 of them make 1,260,000 bytes.
  for (int i = 0; i < 20000; ++i) {
    text += "<trkpt lat=\"45." + std::to_string(900000 + i) + "\" lon=\"6.850000\"><ele>" +
            std::to_string(1500 + i % 300) + "</ele></trkpt>\r\n";
  }
  text += "</trkseg></trk></gpx>";
  // Guards the test itself: if the threshold rose above this size, the text would not be
  // compressed and the checks below would prove nothing.
  ASSERT_GE(text.size(), TrackText::kCompressFromBytes);
  events.track->onFile(writeFile("Long.gpx", text));
  ASSERT_NE(controller->track(), nullptr);
  events.bundles->onShare();
  work.runAll();

  ASSERT_EQ(delivery.requests.size(), 1u);
  EXPECT_EQ(readBundle(delivery.requests[0].bytes).trackText, text);
  EXPECT_EQ(controller->trackText(), text);
}

// Each case breaks at a different stage: the JSON, the version, the nesting depth, the GPX parser,
// and last a GPX that reads well but has too few points for a track.
TEST_F(BundleCommandsTest, ABundleThatFailsKeepsTheCurrentTrack) {
  const struct {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"truncated", bundleBytes("X", kWalk).substr(0, 300), "Load failed: Bundle file is not valid JSON"},
      {"another shape", R"({"type":"FeatureCollection"})",
       "Load failed: Unsupported bundle version: undefined"},
      {"a version 30,000 lists deep",
       "{\"version\":" + std::string(30000, '[') + std::string(30000, ']') + "}",
       "Load failed: Bundle file is nested too deeply"},
      {"GPX that does not read", bundleBytes("X", "<gpx><trk><trkseg><trkpt"), "Load failed: "},
      {"one point", bundleBytes("X", R"(<gpx><trk><trkseg><trkpt lat="1" lon="2"/></trkseg></trk></gpx>)"),
       std::string("Load failed: ") + i18n::translate(kNoTrackKey)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Loads the good track afresh in each round, so one case cannot hide what another did to it.
    openWalk();
    ASSERT_EQ(controller->trackName(), "Walk.GPX");
    events.bundles->onBundle(writeFile("bad.csb", c.bytes));
    work.runAll();
    EXPECT_EQ(controller->trackName(), "Walk.GPX");
    ASSERT_TRUE(screen->lastError());
    // Matches only the start of the message, because the text that follows the prefix for an
    // unreadable GPX comes from the parser.
    EXPECT_EQ(screen->lastError()->rfind(c.error, 0), 0u) << *screen->lastError();
    EXPECT_EQ(screen->statuses.back(), std::nullopt) << "the status toast is cleared";
    EXPECT_TRUE(stores.images.empty());
  }
}

// One refused photo must not fail the import: the other is kept, the import still reports success,
// and the count goes to the error toast.
TEST_F(BundleCommandsTest, APhotoTheStoreRefusesIsLeftOut) {
  stores.refuse = "a.jpg-3-1";
  events.bundles->onBundle(writeFile("trip.csb", bundleBytes("Trip", kWalk)));
  work.runAll();
  ASSERT_EQ(controller->photos().records().size(), 1u);
  EXPECT_EQ(controller->photos().records()[0].id, "b.jpg-3-2");
  EXPECT_EQ(screen->statuses.back(), "Bundle imported");
  EXPECT_EQ(screen->lastError(), "1 of 2 photo(s) added.") << "the photo left out is told";
}

// The track, photos and flags are written at once, after every photo is staged: a load that
// abandons the import leaves nothing of it, and a refused commit is told.
TEST_F(BundleCommandsTest, AnImportIsStoredWholeAtItsEndOrNotAtAll) {
  // Opens an ordinary track first, so that the real store holds a last track which the import
  // could wrongly overwrite.
  openWalk();
  const auto walkStored = readLastTrack(*store);
  ASSERT_TRUE(walkStored);
  events.bundles->onBundle(writeFile("trip.csb", bundleBytes("Trip", kWalk)));
  ASSERT_TRUE(work.step());  // read
  ASSERT_TRUE(work.step());  // the first photo staged
  EXPECT_EQ(controller->trackName(), "Trip");
  // Two places are checked: stores.lastTrack is written by the commit of an import, while the
  // key-value store is where an ordinary load keeps its track.
  EXPECT_FALSE(stores.lastTrack) << "nothing is committed while photos are staged";
  EXPECT_EQ(readLastTrack(*store), walkStored) << "the session does not store the bundle's track itself";
  EXPECT_TRUE(stores.images.empty());
  EXPECT_TRUE(stores.flags.empty());
  // Another load while the second photo is still to be staged; the jobs left over from the import
  // must then find that it is no longer wanted.
  openWalk("Other.gpx");
  work.runAll();
  EXPECT_FALSE(stores.lastTrack) << "an abandoned import commits nothing";
  EXPECT_TRUE(stores.images.empty());

  stores.refuseCommit = true;
  // Drops the earlier messages, so that lastError can only come from the import that follows.
  screen->errors.clear();
  events.bundles->onBundle(writeFile("trip.csb", bundleBytes("Trip", kWalk)));
  work.runAll();
  EXPECT_EQ(controller->trackName(), "Trip") << "the bundle stays open for this run";
  EXPECT_EQ(controller->flags(), flags);
  EXPECT_EQ(screen->lastError(),
            "The bundle is open but could not be stored: it will not be there at the next start.");
  EXPECT_TRUE(stores.images.empty());
  EXPECT_FALSE(stores.lastTrack);
}

// Counts requests by host to show that an import asks again for what depends on its settings, and
// not more often than needed.
TEST_F(BundleCommandsTest, AnImportAsksForTheWeatherOfItsDepartureAndLooksUpItsKindsAndSurfaces) {
  withOutsideData = true;
  start();
  // Runs the handlers that the new controller registered, beyond the flag that start() sets.
  map->loadStyle();
  http.answer = [](const HttpRequest& r) {
    // The weather is answered with a failure because only the number of requests matters here.
    if (r.url.starts_with("http://meteo")) return crestova::testing_support::FakeHttpClient::status(500);
    return crestova::testing_support::FakeHttpClient::ok(
        R"({"elements":[{"type":"node","id":7,"lat":45.9,"lon":6.85,"tags":{"natural":"peak","name":"Top"}},)"
        R"({"type":"way","tags":{"surface":"gravel"},"geometry":[{"lat":45.9,"lon":6.85},{"lat":45.91,"lon":6.86}]}]})");
  };
  events.bundles->onBundle(writeFile("trip.csb", bundleBytes("Mont Blanc", kWalk)));
  work.runAll();
  // An answer may queue a reading job and that job may send the next request, so one pass of each
  // would not be enough.
  for (int round = 0; round < 4; ++round) {  // answers, then their reading on the worker
    http.runPending();
    work.runAll();
  }
  int forecasts = 0, overpass = 0;
  for (const HttpRequest& r : http.requests) (r.url.starts_with("http://meteo") ? forecasts : overpass) += 1;
  EXPECT_EQ(forecasts, 2) << "after the track load and again for the imported departure";
  EXPECT_EQ(overpass, 2) << "the imported kinds and the surfaces";
  EXPECT_TRUE(outsideMap.sources.contains("poi-src"));
  EXPECT_TRUE(outsideMap.sources.contains("surface-src"));
}

// The bundle holds only a version and a GPX, so each setting has to stay as it was, and the track
// gets a fallback name.
TEST_F(BundleCommandsTest, ABundleWithoutSettingsLeavesThemAlone) {
  const Preferences before = controller->preferences();
  events.bundles->onBundle(writeFile("bare.csb", nlohmann::json{{"version", 1}, {"gpx", kWalk}}.dump()));
  work.runAll();
  EXPECT_EQ(controller->trackName(), "Imported bundle");
  const Preferences after = storedPreferences();
  EXPECT_EQ(after.showElevation, before.showElevation);
  EXPECT_EQ(after.visiblePoiKinds, before.visiblePoiKinds);
  EXPECT_EQ(after.departure, before.departure);
  EXPECT_EQ(after.speedKmh, before.speedKmh);
  // Empty means that no display setter was called at all, not that each was called with its old
  // value.
  EXPECT_TRUE(screen->toggles.empty());
  EXPECT_TRUE(stores.flags.empty()) << "no flags: the stored ones stay";
}

// A speed of zero, a negative one and a huge but finite one are all valid JSON numbers, so they
// pass the reader and must be stopped by the range check. The import itself still succeeds.
TEST_F(BundleCommandsTest, ASpeedOrDepartureTheStoredChecksRefuseIsLeftAlone) {
  const Preferences before = controller->preferences();
  for (const nlohmann::json& speed : {nlohmann::json(0), nlohmann::json(-50), nlohmann::json(1e308)}) {
    SCOPED_TRACE(speed.dump());
    events.bundles->onBundle(writeFile(
        "odd.csb",
        nlohmann::json{{"version", 1}, {"gpx", kWalk}, {"speedKmh", speed}, {"departure", "soon"}}.dump()));
    work.runAll();
    EXPECT_EQ(controller->trackName(), "Imported bundle");
    EXPECT_EQ(controller->preferences().speedKmh, before.speedKmh);
    EXPECT_EQ(storedPreferences().speedKmh, before.speedKmh);
    EXPECT_EQ(storedPreferences().departure, before.departure);
    EXPECT_EQ(screen->departure, "");
  }
  // The same checks let a slow walk through.
  events.bundles->onBundle(
      writeFile("walk.csb", nlohmann::json{{"version", 1}, {"gpx", kWalk}, {"speedKmh", 4.5}}.dump()));
  work.runAll();
  EXPECT_EQ(storedPreferences().speedKmh, 4.5);
}

// Only the last extension is replaced, whatever its case: Walk.GPX gives Walk.gpx, and
// route.kml.gpx keeps its inner .kml, which also stays in the track name inside the file.
TEST_F(BundleCommandsTest, GpxExportOffersTheTrackNameWithOneExtension) {
  events.bundles->onExportGpx();
  EXPECT_TRUE(delivery.requests.empty()) << "no track, nothing happens";
  EXPECT_FALSE(screen->lastError());

  for (const auto& [file, offered] :
       {std::pair{"Walk.GPX", "Walk.gpx"}, {"route.kml.gpx", "route.kml.gpx"}}) {
    openWalk(file);
    events.bundles->onExportGpx();
    ASSERT_FALSE(delivery.requests.empty());
    EXPECT_EQ(delivery.requests.back().suggestedName, offered);
    EXPECT_EQ(delivery.requests.back().mediaType, "application/gpx+xml");
  }
  // The file of the last round, route.kml.gpx. The reference points into delivery.requests, so
  // nothing may be delivered while it is in use.
  const std::string& gpx = delivery.requests.back().bytes;
  EXPECT_NE(gpx.find("<name>route.kml</name>"), std::string::npos);
  EXPECT_NE(gpx.find("<name>Refuge</name>"), std::string::npos);
  EXPECT_EQ(readTrackText(gpx, "x.gpx").waypoints.size(), 1u) << "only named waypoints";
}

// Covers the three ways to end without a file: no track to export, a save that fails with a reason
// to show, and a cancel, which is no error and must stay silent.
TEST_F(BundleCommandsTest, DeliveryFailuresAndCancelsSayWhatHappened) {
  events.bundles->onShare();
  EXPECT_EQ(screen->lastError(), "Load a GPX file before exporting.");

  openWalk();
  delivery.answer = {host::DeliveryOutcome::Kind::Failed, "Permission denied"};
  events.bundles->onExportGpx();
  EXPECT_EQ(screen->lastError(), "Could not save the file: Permission denied");

  delivery.answer = {host::DeliveryOutcome::Kind::Cancelled, {}};
  screen->errors.clear();
  events.bundles->onShare();
  // The bundle is written on the worker first, so the cancel is answered only now, unlike the GPX
  // export above, which delivers at once.
  work.runAll();
  EXPECT_FALSE(screen->lastError());
  EXPECT_EQ(screen->statuses.back(), std::nullopt) << "a cancelled save clears the status toast";
  // The toast is cleared straight away, so no timer may be left to clear it later.
  EXPECT_TRUE(work.timers.empty());
}

TEST_F(BundleCommandsTest, ABundleGivenAtStartIsImported) {
  // The extension in capitals also checks that a start file is recognised as a bundle whatever its
  // case.
  start(writeFile("Trip.CSB", bundleBytes("Trip", kWalk)));
  work.runAll();
  EXPECT_EQ(controller->trackName(), "Trip");
  EXPECT_EQ(controller->photos().records().size(), 2u);
}

TEST_F(BundleCommandsTest, WorkFinishingAfterTheControllerIsGoneDoesNothing) {
  events.bundles->onBundle(writeFile("trip.csb", bundleBytes("Trip", kWalk)));
  // The queued job outlives the controller. Its callbacks must notice that and touch nothing, or
  // this run would use freed memory.
  controller.reset();
  work.runAll();
  EXPECT_TRUE(stores.images.empty());
}

}  // namespace
}  // namespace crestova::app
