// The controller's library, update banner and offline maps flows, against fakes of the screen, the
// map, the resource folder and the network.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>

#include "app/controller.h"
#include "app/controller_fixture.h"
#include "core/services/service_fakes.h"
#include "i18n/translate.h"
#include "layout/screen_layout.h"
#include "services/hike_library.h"
#include "services/offline_tiles.h"
#include "services/update_check.h"
#include "track/track_reader.h"

namespace crestova::app {
namespace {

using crestova::testing_support::FakeHttpClient;
using crestova::testing_support::QueuedLibraryFiles;

// Builds a track that goes north by 0.001 degree and up by one metre per point, so gpx(2) spans
// 45.000 to 45.001 and 1000 to 1001 m. With one point the text is still well-formed XML, but it
// holds no line; the failure test needs exactly that.
std::string gpx(int points, const std::string& name = "Walk") {
  std::string text =
      R"(<?xml version="1.0"?><gpx version="1.1" creator="t"><trk><name>)" + name + "</name><trkseg>";
  for (int i = 0; i < points; ++i) {
    text += "<trkpt lat=\"" + std::to_string(45.0 + i * 0.001) + "\" lon=\"6.05\"><ele>" +
            std::to_string(1000 + i) + "</ele></trkpt>";
  }
  return text + "</trkseg></trk></gpx>";
}

// Each hike stands for one outcome. The name of "a" differs from the name inside its GPX, "one"
// has a single point, "gone" names a file SetUp never adds, and the two trail slugs are answered
// with a route and with a 500.
const char* kManifest = R"({"countries": [{"code": "FR", "name": "France", "flag": "F"}], "difficulties": {},
 "hikes": [
  {"id": "a", "name": "Tour A", "country": "FR", "source": "local", "file": "library/t/a.gpx"},
  {"id": "one", "name": "One point", "country": "FR", "source": "local", "file": "library/t/one.gpx"},
  {"id": "gone", "name": "Gone", "country": "FR", "source": "local", "file": "library/t/gone.gpx"},
  {"id": "te-ok", "name": "Trail OK", "country": "FR", "source": "traileasy", "slug": "ok"},
  {"id": "te-down", "name": "Trail down", "country": "FR", "source": "traileasy", "slug": "down"}]})";

// The fakes are members of the fixture, so they outlive each start() within a test. A second
// start() therefore acts as a restart: stored values, cached tiles and the list of sent requests
// carry over, while the tests count on the screen's own lists beginning empty.
class FeatureFlowsTest : public testing::ControllerFixture<> {
 protected:
  void SetUp() override {
    ControllerFixture::SetUp();
    files.files["manifest.json"] = kManifest;
    files.files["t/a.gpx"] = gpx(20, "inner name");
    files.files["t/one.gpx"] = gpx(1);
    http.answers["http://te/functions/v1/trails/embed/ok"] =
        FakeHttpClient::ok(R"({"route": {"coordinates": [[6, 45], [6.01, 45.01], [6.02, 45.0]]}})");
    http.answers["http://te/functions/v1/trails/embed/down"] = FakeHttpClient::status(500);
    // The number is the day of nowMs: 1'700'000'000'000 / 86'400'000 gives 19675. A test that
    // moves the clock on by a day must add an answer for the next number.
    http.answers["http://site/version.json?d=19675"] =
        FakeHttpClient::ok(R"({"macos": {"version": "0.2.0"}})");
    // One vector source with one tile template. The tests rebuild the expected tile addresses from
    // the same template, so a change here must be made there too.
    http.answers["http://tiles/style.json"] = FakeHttpClient::ok(R"({"sources": {"v": {"type": "vector",
        "tiles": ["http://tiles/v/{z}/{x}/{y}.pbf"]}}})");
  }

  Controller& start() {
    StartOptions options;
    options.now = 1'700'000'000;
    // Read at each start, so a test can set the flag between two starts.
    options.interfaceRebuilt = rebuilt;
    return startController(options);
  }

  // Lends the controller pointers to the fixture's members and callbacks that record what they are
  // given. The switches are read here, so a test has to set them before it calls start().
  void addParts(ControllerParts& parts) override {
    parts.library = &library;
    parts.updateCheck = &updates;
    parts.openExternal = [this](const std::string& url) { opened.push_back(url); };
    parts.offline.http = &http;
    parts.offline.store = withTileStore ? &tiles : nullptr;
    parts.offline.styleUrl = [](const std::string&) { return std::string("http://tiles/style.json"); };
    parts.offline.terrainTemplate = "http://dem/{z}/{x}/{y}.png";
    // The question is not answered here: the callback is kept, and the test later says yes or no
    // through pendingAnswer. This leaves the preparation waiting, which lets a test act in
    // between.
    parts.offline.confirm = [this](const std::string& title, const std::string& message,
                                   std::function<void(bool)> answer) {
      questions.push_back(title + ": " + message);
      pendingAnswer = std::move(answer);
    };
    parts.offline.later = [this](std::function<void()> task) { tasks.push_back(std::move(task)); };
  }

  // Runs the fakes until nothing is left to do. A round delivers at most one answer, then runs the
  // file reads, then the queued tasks. Reads are not counted as work themselves, but a task they
  // queue runs in the same round and a request they send keeps the loop going. The limit of 1000
  // rounds stops flows that would feed themselves for ever.
  void settle() {
    for (int round = 0; round < 1000; ++round) {
      bool any = http.deliverOne();
      files.runAll();
      while (!tasks.empty()) {
        // Moved out and removed before it runs, so a task may queue another one, which this same
        // loop then picks up.
        auto task = std::move(tasks.front());
        tasks.pop_front();
        task();
        any = true;
      }
      if (!any && http.pendingCount() == 0) return;
    }
  }

  // The style's own files are fetched before the tiles: answers them until the first tile is asked for.
  void deliverMapFiles(const std::vector<std::string>& tileAddresses) {
    const std::set<std::string> isTile(tileAddresses.begin(), tileAddresses.end());
    // Looks at the newest request before every delivery, so it stops with the first tile asked for
    // but not yet answered. It also stops when nothing is waiting.
    while (!http.requests.empty() && isTile.count(http.requests.back().url) == 0 && http.deliverOne()) {
    }
  }

  // Needs a catalogue that has already loaded, so settle() has to follow the first opening. The
  // reference points into the screen's manifest; an unknown id throws, because there is no entry
  // to refer to.
  const HikeEntry& hike(const std::string& id) {
    for (const HikeEntry& h : screen->manifest->hikes) {
      if (h.id == id) return h;
    }
    throw std::runtime_error("no hike " + id);
  }

  QueuedLibraryFiles files;
  FakeHttpClient http;
  // Members are initialised in the order they are declared, so files and http have to stay above
  // the library that uses them.
  HikeLibrary library{files, http, "http://te"};
  // The update check reads this through its callback at each call, so adding to it moves the day
  // on without building a new check.
  std::int64_t nowMs = 1'700'000'000'000;
  // The store's pointer is taken while the fixture is being constructed, before SetUp runs, so the
  // base class has to have made the store by then.
  UpdateCheck updates{{store.get(), &http, [this] { return nowMs; }, "http://site/version.json", true}};
  // Keeps tiles and map files in separate maps: count() reports tiles alone, while clear() empties
  // both. The transparent comparison lets a string_view be looked up without first building a
  // string.
  struct MemoryTiles : OfflineTileStore {
    std::map<std::string, std::string, std::less<>> entries;
    std::map<std::string, std::string, std::less<>> mapFiles;
    bool isOpen() override { return true; }
    bool contains(std::string_view url) override { return entries.find(url) != entries.end(); }
    bool store(std::string_view url, const HttpResponse& r) override {
      entries[std::string(url)] = r.body;
      return true;
    }
    bool storeMapFile(std::string_view url, const HttpResponse& r) override {
      mapFiles[std::string(url)] = r.body;
      return true;
    }
    std::optional<std::int64_t> count() override { return static_cast<std::int64_t>(entries.size()); }
    bool clear() override {
      entries.clear();
      mapFiles.clear();
      return true;
    }
  } tiles;
  bool withTileStore = true;
  bool rebuilt = false;  // starts as after a language change
  std::vector<std::string> opened;
  std::vector<std::string> questions;
  std::function<void(bool)> pendingAnswer;
  std::deque<std::function<void()>> tasks;
};

TEST_F(FeatureFlowsTest, EveryFeatureIsOffered) {
  start();
  EXPECT_NE(events.library, nullptr);
  EXPECT_NE(events.update, nullptr);
  EXPECT_NE(events.offline, nullptr);
}

TEST_F(FeatureFlowsTest, OpeningReadsTheCatalogueOnceItHasLoaded) {
  start();
  events.library->onOpenLibrary();
  EXPECT_TRUE(screen->libraryOpen);
  // The file reads wait until settle(), so at this point the sheet is open and loading but has
  // nothing to render.
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"openLibrary", "loading", "no error"}));
  settle();
  ASSERT_NE(screen->manifest, nullptr);
  EXPECT_EQ(screen->calls.back(), "render");
  screen->calls.clear();
  events.library->onOpenLibrary();
  settle();
  // A second opening neither loads nor renders again, because the catalogue is already held.
  EXPECT_EQ(screen->calls, (std::vector<std::string>{"openLibrary"}));
  EXPECT_EQ(std::count(files.reads.begin(), files.reads.end(), "manifest.json"), 1);
}

TEST_F(FeatureFlowsTest, AFailedCatalogueShowsInTheSheetAndIsTriedAgain) {
  // Removed before the start, so the first read is answered with a 404. A failed load must not be
  // remembered as the catalogue, or the second opening would never read the restored file.
  files.files.erase("manifest.json");
  start();
  events.library->onOpenLibrary();
  settle();
  EXPECT_EQ(screen->libraryError, "Could not load the library: Library unavailable (HTTP 404)");
  EXPECT_EQ(screen->manifest, nullptr);
  EXPECT_FALSE(screen->lastError());  // never the error toast
  files.files["manifest.json"] = kManifest;
  events.library->onOpenLibrary();
  settle();
  EXPECT_NE(screen->manifest, nullptr);
}

TEST_F(FeatureFlowsTest, PickingAHikeLoadsItUnderItsNameAndClosesTheSheet) {
  Controller& c = start();
  events.library->onOpenLibrary();
  settle();
  events.library->onPickLibraryHike(hike("a"));
  settle();
  ASSERT_TRUE(c.track());
  // The catalogue's name wins over "inner name", the one written in the GPX.
  EXPECT_EQ(c.trackName(), "Tour A");
  EXPECT_EQ(c.track()->coordinates.size(), 20u);
  EXPECT_FALSE(screen->libraryOpen);
  EXPECT_EQ(screen->fileName, "Tour A");

  events.library->onOpenLibrary();
  // No settle() is needed before this pick, since the catalogue from the first opening is still
  // there to find the hike in.
  events.library->onPickLibraryHike(hike("te-ok"));
  settle();
  EXPECT_EQ(c.trackName(), "Trail OK");
  EXPECT_EQ(c.track()->coordinates.size(), 3u);
}

TEST_F(FeatureFlowsTest, AHikeThatFailsKeepsTheSheetOpenAndTheTrack) {
  Controller& c = start();
  events.library->onOpenLibrary();
  settle();
  // Loads a good hike first, so that each failure below has a track it could wrongly replace.
  events.library->onPickLibraryHike(hike("a"));
  settle();
  struct Case {
    const char* id;
    std::string message;
  };
  // A single point is no line for the track reader: its message is the one shown.
  for (const Case& k : {Case{"te-down", "Load failed: Traileasy returned HTTP 500"},
                        Case{"one", std::string("Load failed: ") + i18n::translate(kNoTrackKey)},
                        Case{"gone", "Load failed: Download failed (HTTP 404)"}}) {
    SCOPED_TRACE(k.id);
    // Loading "a" closed the sheet, so it is opened again before each pick; otherwise the check
    // that it stays open would mean nothing.
    events.library->onOpenLibrary();
    events.library->onPickLibraryHike(hike(k.id));
    settle();
    EXPECT_EQ(screen->libraryError, k.message);
    EXPECT_TRUE(screen->libraryOpen);
    EXPECT_EQ(c.trackName(), "Tour A");
    // The error is the last thing the screen is told, so no later call closes the sheet or covers
    // the message.
    EXPECT_EQ(screen->calls.back(), "error: " + k.message);
  }
  EXPECT_FALSE(screen->lastError());
}

TEST_F(FeatureFlowsTest, TheBannerComesOnceADayAndNotAgainForADismissedVersion) {
  start();
  settle();
  ASSERT_EQ(screen->banners.size(), 1u);
  EXPECT_EQ(screen->banners[0], std::make_pair(std::string("0.1.0"), std::string("0.2.0")));
  events.update->onUpdateOpen();
  EXPECT_EQ(opened, (std::vector<std::string>{"http://site/app/"}));
  // A second start the same day asks nothing.
  start();
  settle();
  EXPECT_TRUE(screen->banners.empty());
  // The fake network keeps its list across both starts, so a single request in total means the
  // second start sent none.
  EXPECT_EQ(http.requests.size(), 1u);
  // Dismissed 0.2.0: the next day shows nothing for it, and 0.2.1 the day after.
  start();
  // One day in milliseconds turns day 19675 into 19676, which makes the check due again.
  nowMs += 86'400'000;
  http.answers["http://site/version.json?d=19676"] = FakeHttpClient::ok(R"({"macos": {"version": "0.2.0"}})");
  // The answer for day 19676 offers 0.2.0 again, which equals the dismissed version and stays
  // hidden. Day 19677 offers 0.2.1, which differs and is shown.
  updates.dismissUpdate("0.2.0");
  start();
  settle();
  EXPECT_TRUE(screen->banners.empty());
  nowMs += 86'400'000;
  http.answers["http://site/version.json?d=19677"] = FakeHttpClient::ok(R"({"macos": {"version": "0.2.1"}})");
  start();
  settle();
  ASSERT_EQ(screen->banners.size(), 1u);
  EXPECT_EQ(screen->banners[0].second, "0.2.1");
}

TEST_F(FeatureFlowsTest, AnInterfaceRebuiltForANewLanguageShowsTheStandingOfferInItsTexts) {
  start();
  settle();
  ASSERT_EQ(screen->banners.size(), 1u);
  // Without this flag, a second start on the same day shows no banner, as the test above checks.
  // With it, the known offer is shown again and the request count stays at one.
  rebuilt = true;
  start();
  settle();
  ASSERT_EQ(screen->banners.size(), 1u) << "the same offer, without asking";
  EXPECT_EQ(screen->banners[0].second, "0.2.0");
  EXPECT_EQ(http.requests.size(), 1u);
  // The flag stays set for the next start, so it is the dismissal alone that keeps the banner
  // away.
  events.update->onUpdateDismiss();
  start();
  settle();
  EXPECT_TRUE(screen->banners.empty()) << "dismissed: gone for good";
}

TEST_F(FeatureFlowsTest, DismissingRecordsTheOfferedVersion) {
  start();
  settle();
  // The banner covers the top edge: the map's top controls stand below it until it goes.
  ASSERT_TRUE(map->controlInsets.has_value());
  // While the banner is up its height is added to the usual 12; dismissing it has to bring the
  // inset back to 12 at once, without a new start.
  EXPECT_EQ(map->controlInsets->top, 12 + layout::kUpdateBannerHeight);
  events.update->onUpdateDismiss();
  EXPECT_EQ(map->controlInsets->top, 12);
  EXPECT_EQ(store->get("update.dismissed"), "0.2.0");
}

TEST_F(FeatureFlowsTest, PreparingOfflineConfirmsTheEstimateAndReportsProgress) {
  Controller& c = start();
  settle();
  ASSERT_EQ(screen->offline.size(), 1u);  // the count at start
  EXPECT_EQ(screen->offline[0].kind, OfflineStatus::Kind::Idle);
  events.offline->onPrepareOffline();  // no track: nothing
  settle();
  EXPECT_TRUE(questions.empty());

  // Two points give a box 0.001 degree high and of no width, which keeps the number of tiles small
  // enough to answer every one.
  c.trackSession().loadTrack(readTrackText(gpx(2), "w.gpx").track, gpx(2), "w", false);
  // A box of 0.001 degree: one vector template, so the estimate counts its tiles once, plus terrain.
  events.offline->onPrepareOffline();
  settle();
  ASSERT_EQ(questions.size(), 1u);
  // Only the number of templates matters for the estimate, so a placeholder will do here; the
  // address list further down needs the real template.
  const OfflinePlan plan = makeOfflinePlan(c.stats()->bounds, {"v"});
  // The size rounds down to 0 MB, and this is the case in which the question says "< 1 MB" instead
  // of a number.
  ASSERT_EQ(offlineSizeMb(plan.estimatedTiles), 0);
  EXPECT_EQ(questions[0], "Offline maps: About " + std::to_string(plan.estimatedTiles) +
                              " tiles will be downloaded (< 1 MB). Continue?");
  // The first preparation still waits for its answer, so this one must not ask a second question.
  events.offline->onPrepareOffline();  // while one runs: ignored
  settle();
  EXPECT_EQ(questions.size(), 1u);
  for (const auto& address :
       offlineTileAddresses(makeOfflinePlan(c.stats()->bounds, {"http://tiles/v/{z}/{x}/{y}.pbf"}),
                            "http://dem/{z}/{x}/{y}.png")) {
    http.answers[address] = FakeHttpClient::ok("tile");
  }
  // Emptied just before the answer, so that front() is the first status of the download itself.
  screen->offline.clear();
  pendingAnswer(true);
  settle();
  ASSERT_GE(screen->offline.size(), 3u);
  EXPECT_EQ(screen->offline.front().kind, OfflineStatus::Kind::Preparing);
  EXPECT_EQ(screen->offline.front().fetched, 0);
  EXPECT_EQ(screen->offline.front().total, plan.estimatedTiles);
  // The download ends with two statuses: Done, and then Idle with the new count. Done is therefore
  // the last but one.
  const OfflineStatus done = screen->offline[screen->offline.size() - 2];
  EXPECT_EQ(done.kind, OfflineStatus::Kind::Done);
  EXPECT_EQ(done.total, plan.estimatedTiles);
  EXPECT_EQ(screen->offline.back().kind, OfflineStatus::Kind::Idle);
  EXPECT_EQ(screen->offline.back().cachedCount, plan.estimatedTiles);
  EXPECT_EQ(static_cast<std::int64_t>(tiles.entries.size()), plan.estimatedTiles);
  // The style is kept with the tiles, apart from them: the count is of tiles.
  EXPECT_EQ(tiles.mapFiles.count("http://tiles/style.json"), 1u);

  // Declined: nothing downloads; clearing empties the cache and shows nothing.
  events.offline->onPrepareOffline();
  settle();
  // Taken after the planning has settled, because planning may send requests of its own; anything
  // beyond this number would come from the declined download.
  const std::size_t sent = http.requests.size();
  pendingAnswer(false);
  settle();
  EXPECT_EQ(http.requests.size(), sent);
  events.offline->onClearOffline();
  EXPECT_TRUE(tiles.entries.empty());
  EXPECT_TRUE(tiles.mapFiles.empty());
  EXPECT_EQ(screen->offline.back().kind, OfflineStatus::Kind::Idle);
  EXPECT_EQ(screen->offline.back().cachedCount, 0);
}

TEST_F(FeatureFlowsTest, CancellingStopsTheDownloadAndShowsTheCount) {
  Controller& c = start();
  c.trackSession().loadTrack(readTrackText(gpx(2), "w.gpx").track, gpx(2), "w", false);
  const auto addresses = offlineTileAddresses(
      makeOfflinePlan(c.stats()->bounds, {"http://tiles/v/{z}/{x}/{y}.pbf"}), "http://dem/{z}/{x}/{y}.png");
  // With a short list every address could already have been asked for before the cancel, and the
  // check that no more are sent would prove nothing.
  ASSERT_GT(addresses.size(), 13u);
  for (const auto& address : addresses) http.answers[address] = FakeHttpClient::ok("tile");
  events.offline->onPrepareOffline();
  settle();
  ASSERT_EQ(questions.size(), 1u);
  pendingAnswer(true);
  deliverMapFiles(addresses);
  ASSERT_TRUE(http.deliverOne());
  ASSERT_TRUE(http.deliverOne());  // two tiles stored; their workers asked for the next ones
  const std::size_t sentBeforeCancel = http.requests.size();
  screen->offline.clear();
  events.offline->onCancelOffline();
  // Lets the requests still under way finish. Their answers must not be stored, so the cache stays
  // at the two tiles delivered before the cancel.
  settle();
  EXPECT_EQ(http.requests.size(), sentBeforeCancel) << "no address after the cancel";
  EXPECT_EQ(tiles.entries.size(), 2u);
  ASSERT_FALSE(screen->offline.empty());
  for (const OfflineStatus& s : screen->offline) EXPECT_NE(s.kind, OfflineStatus::Kind::Done);
  EXPECT_EQ(screen->offline.back().kind, OfflineStatus::Kind::Idle);
  EXPECT_EQ(screen->offline.back().cachedCount, static_cast<std::int64_t>(tiles.entries.size()));

  // Cancelled while planning: no question, and the next preparation runs in full.
  events.offline->onPrepareOffline();
  // Comes before any settle(), so the preparation is stopped before it can reach its question.
  events.offline->onCancelOffline();
  settle();
  EXPECT_EQ(questions.size(), 1u);
  events.offline->onPrepareOffline();
  settle();
  ASSERT_EQ(questions.size(), 2u);
  pendingAnswer(true);
  settle();
  // The two tiles kept from the cancelled run count towards the full set; a preparation still
  // blocked by the earlier cancels would leave the cache at two.
  EXPECT_EQ(tiles.entries.size(), addresses.size());
}

TEST_F(FeatureFlowsTest, EveryTrackLoadRefreshesTheOfflineCount) {
  Controller& c = start();
  settle();
  // Put straight into the store without telling the controller, so a count of 1 can only come from
  // counting again.
  tiles.entries["http://dem/1/0/0.png"] = "tile";
  screen->offline.clear();
  c.trackSession().loadTrack(readTrackText(gpx(2), "w.gpx").track, gpx(2), "w", false);
  ASSERT_FALSE(screen->offline.empty());
  EXPECT_EQ(screen->offline.back().kind, OfflineStatus::Kind::Idle);
  EXPECT_EQ(screen->offline.back().cachedCount, 1);
}

TEST_F(FeatureFlowsTest, WithoutAResponseCacheTheSectionSaysSo) {
  withTileStore = false;
  Controller& c = start();
  // Checked without settle(): the missing store is reported during the start, not after some
  // request.
  ASSERT_FALSE(screen->offline.empty());
  EXPECT_EQ(screen->offline.back().kind, OfflineStatus::Kind::Unsupported);
  c.trackSession().loadTrack(readTrackText(gpx(2), "w.gpx").track, gpx(2), "w", false);
  screen->offline.clear();
  events.offline->onPrepareOffline();
  // The request is answered with the status alone; no plan is made and no question is asked.
  ASSERT_EQ(screen->offline.size(), 1u);
  EXPECT_EQ(screen->offline[0].kind, OfflineStatus::Kind::Unsupported);
  EXPECT_TRUE(questions.empty());
}

}  // namespace
}  // namespace crestova::app
