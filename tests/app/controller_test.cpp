/*
 * Drives the controller as a user and the window would, over a real SQLite store, and checks what
 * reaches the screen, profile and map fakes and what is stored. A test seeds the store or the
 * start options, calls startController, fires the handlers the fixture captured in `events`, then
 * reads the fakes. Style loads, idle maps, frames and time advance when the test triggers them, so
 * each stage can be checked by itself. Calling startController again stands for the next launch:
 * the store stays, but the earlier controller, screen and maps are destroyed, and references to
 * them with it.
 */
#include "app/controller.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/controller_fixture.h"
#include "codec/base64.h"
#include "codec/gzip.h"
#include "i18n/translate.h"
#include "platform/sqlite_key_value_store.h"
#include "prefs/last_track.h"
#include "prefs/preferences_store.h"
#include "track/track_reader.h"

namespace crestova::app {
namespace {

// Length of one degree of latitude on a sphere of radius 6371008.8 m, about 111195 m. A 100 m step
// is thus about 0.000899 degrees, which lets the tests choose track lengths in metres.
constexpr double kMetresPerDegreeLat = 6371008.8 * M_PI / 180.0;

// A track going north from (6.85, 45.90), climbing 5 m per point, with one named waypoint.
std::string gpxTrack(int points, double stepMetres = 100, const std::string& name = "Walk") {
  // The waypoint comes before the track and lies about 56 m north of its start, between the first
  // two points of a 100 m step. Its elevation of 1510 differs from both of theirs, 1500 and 1505,
  // so a test can tell where a shown elevation came from.
  std::string gpx = R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test">)";
  gpx += R"(<wpt lat="45.9005" lon="6.8501"><ele>1510</ele><name>Refuge</name></wpt>)";
  gpx += "<trk><name>" + name + "</name><trkseg>";
  // Distance and climb are the same at every step, so progress, distance and latitude grow
  // together. One point gives well-formed GPX that holds no usable track, which the failure tests
  // rely on.
  for (int i = 0; i < points; ++i) {
    const double lat = 45.9 + i * stepMetres / kMetresPerDegreeLat;
    char latText[32];
    // Twelve decimals keep the rounding far below a millimetre. The six that std::to_string gives
    // would shift points by up to several centimetres and make the lengths and latitudes compared
    // below inexact.
    std::snprintf(latText, sizeof latText, "%.12f", lat);
    gpx += "<trkpt lat=\"" + std::string(latText) + "\" lon=\"6.85\"><ele>" + std::to_string(1500 + 5 * i) +
           "</ele></trkpt>";
  }
  gpx += "</trkseg></trk></gpx>";
  return gpx;
}

// Months count from 0, so 5 is June, and years count from 1900. The -1 lets mktime work out
// whether summer time applies, so the result is local noon, and the date is 15 June in whatever
// time zone the tests run.
std::time_t noonOnJune15() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 5;
  local.tm_mday = 15;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

class ControllerTest : public testing::ControllerFixture<> {
 protected:
  // Hides the fixture's method of the same name, which is not virtual, so the tests here get a
  // fixed date. A `now` of 0 counts as not given; without the replacement, the expected departure
  // would depend on the day of the run.
  Controller& startController(StartOptions options = {}) {
    if (options.now == 0) options.now = noonOnJune15();
    return ControllerFixture::startController(options);
  }

  // The fixture calls this in every startController, just before it builds the controller. A test
  // must therefore fill setAsideFiles or cinema first and start afterwards for them to count.
  void addParts(ControllerParts& parts) override {
    parts.setAsideFiles = setAsideFiles;
    parts.cinema = cinema;
  }

  // Reads the stored text itself rather than going through the preferences reader, so defaults
  // cannot hide a missing key. With nothing stored the result is a JSON null, on which value()
  // throws, so callers look up keys only once a save has happened.
  nlohmann::json storedPrefs() {
    const auto text = store->get(kPreferencesKey);
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
  }

  // No real progress is -1, so a missing key cannot pass for the 0 that several tests expect.
  double storedProgress() { return storedPrefs().value("progress", -1.0); }

  // The travelled line's vertex count the player sends for a progress.
  // Where the travelled line of this straight walk north ends when the head is at `progress`: the
  // share of the drawn line's length as the map measures it (Web Mercator) up to the head.
  double drawnShareAt(double progress) const {
    // Web Mercator's northward coordinate without its scale factor, which cancels out in the ratio
    // below. The term lat * M_PI / 360 is half the latitude in radians.
    const auto y = [](double lat) { return std::log(std::tan(M_PI / 4 + lat * M_PI / 360)); };
    const Track& track = *controller->track();
    const double from = track.coordinates.front().lat, to = track.coordinates.back().lat;
    // The head's latitude is linear in progress on this track, but Mercator stretches the north
    // more, so the share falls slightly short of the progress. On the 40-point walk, 0.5 gives
    // about 0.49992, a gap the tests' 1e-9 tolerance does detect.
    return (y(from + (to - from) * progress) - y(from)) / (y(to) - y(from));
  }

  // Turns the player's zero-based index into a number of vertices. It needs an open track, since
  // without one there is no player to ask.
  std::size_t trailCountAt(double progress) const {
    return controller->player()->indexForProgress(progress).i + 1;
  }

  std::vector<std::string> setAsideFiles;
  CinemaParts cinema;  // not offered unless a test gives its timer
};

TEST_F(ControllerTest, ADamagedStoreIsReportedWithWhereItWasKept) {
  // Closes the database before its file is overwritten, so that the reopening below reads the
  // garbage and not pages still held by an open connection.
  store.reset();
  {
    // The inner block closes the stream, so all the bytes are written before the store opens the
    // file. The pattern is fixed and starts with byte 13, where an SQLite file starts with the
    // letter S, so the damage is the same on each run.
    std::ofstream garbage(dir.filePath("store.sqlite").toStdString(), std::ios::binary | std::ios::trunc);
    for (int i = 0; i < 65536; ++i) garbage.put(static_cast<char>((i * 7919 + 13) % 251));
  }
  openStore(SqliteKeyValueStore::kDefaultQuotaBytes);
  ASSERT_FALSE(store->setAsidePath().isEmpty());
  setAsideFiles = {store->setAsidePath().toStdString()};
  // A second path, for a file that need not exist, shows that each set-aside file gets its own
  // notice, in the order given.
  setAsideFiles.push_back("/elsewhere/crestova-photos.damaged-20260615T180431Z");
  storeLastTrack(*store, gpxTrack(10), "walk.gpx");
  Controller& c = startController();
  // Both stay as notices, whatever the restored track's load does to the toasts.
  ASSERT_TRUE(c.track());
  ASSERT_EQ(screen->notices.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(screen->notices[i], "Saved data was damaged and has been kept aside in " + setAsideFiles[i] +
                                      "; Crestova starts with an empty store.");
  }
  EXPECT_EQ(initial.locale, "en");
}

TEST_F(ControllerTest, FirstStartWithEmptyStoreShowsTheDefaults) {
  Controller& c = startController();

  EXPECT_EQ(map->created, (std::vector<std::pair<std::string, std::string>>{{"liberty", "en"}}));
  EXPECT_EQ(screen->style, "liberty");
  EXPECT_EQ(screen->pitch, 25);
  EXPECT_EQ(screen->speed, 500);
  EXPECT_EQ(screen->follow, "chase");
  EXPECT_DOUBLE_EQ(screen->exaggeration, 1.6);
  EXPECT_EQ(screen->showElevation, true);
  EXPECT_EQ(screen->showGradient, true);
  EXPECT_EQ(profile->visible, true);
  EXPECT_FALSE(initial.showSurface);
  EXPECT_TRUE(initial.visiblePoiKinds.empty());
  // The run starts at noon on 15 June, and with nothing stored the departure offered is seven
  // o'clock the next morning.
  EXPECT_EQ(initial.departure, "2026-06-16T07:00");
  EXPECT_EQ(initial.locale, "en");
  EXPECT_EQ(screen->fileLoaded, false);
  EXPECT_EQ(screen->durationHint, "Load a GPX file to compute the duration.");
  EXPECT_EQ(screen->recordingTooltip, "Your browser does not support video recording.");
  EXPECT_EQ(c.track(), nullptr);
  EXPECT_EQ(c.player(), nullptr);
  EXPECT_TRUE(map->fits.empty());
  // Only the migration wrote.
  EXPECT_FALSE(store->get(kPreferencesKey));
  // The mark is written even when there was no old style to drop. Otherwise a later start would
  // still run the migration and drop a style the user had chosen since.
  EXPECT_EQ(store->get(kLibertyMigrationKey), "1");

  // The map loading its style draws the terrain only.
  map->loadStyle();
  EXPECT_EQ(map->terrain, (std::vector<std::pair<double, std::string>>{{1.6, "liberty"}}));
  EXPECT_TRUE(map->trackLayerAdds.empty());
}

TEST_F(ControllerTest, LanguageComesFromTheSystemUnlessOneIsStored) {
  StartOptions options;
  options.systemLanguage = "fr-CH";
  startController(options);
  // The region is dropped whichever separator comes before it: "fr-CH" gives "fr" here, as the
  // fixture's "en_US" gives "en" elsewhere.
  EXPECT_EQ(initial.locale, "fr");
  EXPECT_EQ(map->created.at(0).second, "fr");

  store->set(kPreferencesKey, R"({"locale":"it"})");
  // The same French system language is passed again, so Italian can only come from the store.
  startController(options);
  EXPECT_EQ(initial.locale, "it");
  EXPECT_EQ(i18n::currentLanguage(), "it");
  // The current language outlives the controller. Tests that translate their expected texts before
  // starting one would get Italian if it were not put back.
  i18n::setCurrentLanguage("en");
}

TEST_F(ControllerTest, AFileThatFailsWithNoTrackOpenLeavesTheEmptyForm) {
  startController();
  map->loadStyle();
  events.track->onFile(writeFile("bad.gpx", "<gpx><trk><trkseg><trkpt"));
  EXPECT_EQ(screen->fileName, "No file loaded");
  // Both values are optional, and either no call at all or the empty form's value passes. The
  // check fails only if the screen was told that a file is loaded or that the drop overlay should
  // go.
  EXPECT_FALSE(screen->fileLoaded.value_or(false));
  EXPECT_TRUE(screen->dropOverlay.value_or(true));
  ASSERT_TRUE(screen->lastError());
}

TEST_F(ControllerTest, AReadingFailureIsToldInTheWindowsLanguage) {
  store->set(kPreferencesKey, R"({"locale":"de"})");
  startController();
  map->loadStyle();
  events.track->onFile(writeFile("bad.gpx", "<gpx><trk><trkseg><trkpt"));
  ASSERT_TRUE(screen->lastError());
  // The prefix and the reader's reason are both in German, so the reader's message is translated
  // for the window too and not only the controller's own words.
  EXPECT_EQ(*screen->lastError(), "Laden fehlgeschlagen: Ungültige Datei (fehlerhaftes XML)");
  i18n::setCurrentLanguage("en");
}

TEST_F(ControllerTest, MigrationDropsAnOldStyleButAStyleChosenLaterSurvives) {
  // The pitch stored beside the old style shows that the migration removes the style alone and not
  // the whole set of preferences.
  store->set(kPreferencesKey, R"({"style":"dark","pitch":40})");
  startController();
  EXPECT_EQ(map->created.at(0).first, "liberty");
  EXPECT_EQ(screen->pitch, 40);

  events.settings->onStyle("dark");
  EXPECT_EQ(map->styles, std::vector<std::string>{"dark"});
  // By now the store holds the migration's mark, so this start leaves the style alone. A migration
  // run at each start would turn "dark" back into "liberty".
  startController();
  EXPECT_EQ(map->created.at(0).first, "dark");
  EXPECT_EQ(screen->style, "dark");
}

TEST_F(ControllerTest, OpeningAFileLoadsStoresAndShowsIt) {
  Controller& c = startController();
  map->loadStyle();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(40)));

  ASSERT_NE(c.track(), nullptr);
  EXPECT_EQ(c.track()->coordinates.size(), 40u);
  EXPECT_EQ(c.trackName(), "walk.gpx");
  ASSERT_EQ(c.waypoints().size(), 1u);
  EXPECT_EQ(screen->fileName, "walk.gpx");
  EXPECT_EQ(screen->fileLoaded, true);
  EXPECT_EQ(screen->dropOverlay, false);
  EXPECT_EQ(screen->playing, false);
  EXPECT_EQ(profile->trackPoints, 40u);
  ASSERT_EQ(profile->pois.size(), 1u);
  EXPECT_EQ(profile->pois[0].kind, "waypoint");
  EXPECT_EQ(profile->pois[0].name, "Refuge");
  // The neighbouring track points are at 1500 and 1505, so 1510 can only be the waypoint's own
  // elevation.
  EXPECT_EQ(profile->pois[0].elevation, 1510);
  EXPECT_EQ(map->trackLayerAdds, std::vector<std::size_t>{40});
  EXPECT_TRUE(map->gradient.has_value());
  ASSERT_EQ(map->fits.size(), 1u);
  EXPECT_DOUBLE_EQ(map->fits[0].south, 45.9);
  EXPECT_DOUBLE_EQ(map->fitPadding, 64);
  // The camera flight that shows a newly opened track is the controller's own and does not count
  // as the user having moved.
  EXPECT_FALSE(c.userMoved());

  const auto stored = readLastTrack(*store);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "walk.gpx");
  EXPECT_EQ(stored->text, gpxTrack(40));
  // Opening a file stores progress 0 at once, so a place saved for an earlier track cannot be
  // applied to this one.
  EXPECT_EQ(storedProgress(), 0);
}

TEST_F(ControllerTest, DurationFollowsDistanceAndSpeed) {
  Controller& c = startController();
  // Two points 20 km (and a metre, so that the whole seconds are not at the edge) apart.
  events.track->onFile(writeFile("long.gpx", gpxTrack(2, 20001)));
  ASSERT_NE(c.player(), nullptr);
  // At the default 500 km/h, 20001 m take 20001 / 138.89 = 144.007 s, inside the tolerance of
  // 0.01. An even 20 km would give exactly 144, and a tiny rounding error could then show 2 min 23
  // s.
  EXPECT_NEAR(c.player()->state().durationSeconds, 144, 0.01);
  EXPECT_EQ(screen->durationHint, "Total duration: 2 min 24 s");
  EXPECT_NEAR(screen->time.second, 144, 0.01);
  events.playback->onScrub(0.5);
  EXPECT_NEAR(screen->time.first, 72, 0.01);

  events.settings->onSpeed(10);
  // At 10 km/h the same track takes about 7200.4 s, hence the wider tolerance. The shown position
  // at half way must become about 3600 s although the progress itself has not changed.
  EXPECT_NEAR(c.player()->state().durationSeconds, 7200, 0.5);
  EXPECT_EQ(screen->durationHint, "Total duration: 2 h 00 min");
  EXPECT_NEAR(screen->time.first, 3600, 0.5);  // the display follows without a progress report
  EXPECT_EQ(storedPrefs().value("speedKmh", 0.0), 10);
}

TEST_F(ControllerTest, RestoredProgressOfAHalfPlacesThePlayerOnceTheStyleHasLoaded) {
  storeLastTrack(*store, gpxTrack(40), "walk.gpx");
  store->set(kPreferencesKey, R"({"progress":0.5})");
  Controller& c = startController();

  ASSERT_NE(c.player(), nullptr);
  EXPECT_EQ(c.trackName(), "walk.gpx");
  EXPECT_EQ(c.waypoints().size(), 1u);
  EXPECT_DOUBLE_EQ(c.player()->state().progress, 0.5);
  EXPECT_FALSE(c.player()->state().playing);
  // A restored place within the track counts as the user's own, so the camera is later put back
  // there instead of being left on the whole track.
  EXPECT_TRUE(c.userMoved());
  EXPECT_EQ(map->fits.size(), 1u);  // the flight to the whole track
  EXPECT_TRUE(map->trackLayerAdds.empty());
  EXPECT_EQ(screen->dropOverlay, false);
  EXPECT_DOUBLE_EQ(screen->progress, 0.5);

  // The player exists before the style has loaded and may already have moved the camera. Counting
  // from here separates those jumps from the ones the style load causes.
  const std::size_t jumps = playerMap->jumps.size();
  map->loadStyle();
  EXPECT_EQ(map->trackLayerAdds.size(), 1u);
  EXPECT_GT(playerMap->jumps.size(), jumps);
  EXPECT_NEAR(playerMap->trailFractions.back(), drawnShareAt(0.5), 1e-9);
  EXPECT_GT(trailCountAt(0.5), 1u);

  const std::size_t afterStyle = playerMap->jumps.size();
  map->becomeIdle();
  // The first idle after the load adds one more jump, to the same place, and leaves the progress
  // at 0.5.
  EXPECT_EQ(playerMap->jumps.size(), afterStyle + 1);
  map->becomeIdle();  // only the first idle settles
  EXPECT_EQ(playerMap->jumps.size(), afterStyle + 1);
  EXPECT_DOUBLE_EQ(c.player()->state().progress, 0.5);
}

TEST_F(ControllerTest, RestoredTinyProgressLeavesTheCameraWhereItIs) {
  storeLastTrack(*store, gpxTrack(40), "walk.gpx");
  store->set(kPreferencesKey, R"({"progress":0.0005})");
  Controller& c = startController();
  ASSERT_NE(c.player(), nullptr);
  // On this 3.9 km walk 0.0005 is about two metres. The value is restored exactly, but it is too
  // close to the start to count as the user's place, so the camera is not moved to it.
  EXPECT_DOUBLE_EQ(c.player()->state().progress, 0.0005);
  EXPECT_FALSE(c.userMoved());

  const std::size_t jumps = playerMap->jumps.size();
  map->loadStyle();
  map->becomeIdle();
  // The second style takes the rebuild path as well: the track layers are added again, two times
  // in all, and still the player makes no jump.
  events.settings->onStyle("bright");
  map->loadStyle();
  map->becomeIdle();
  EXPECT_EQ(map->trackLayerAdds.size(), 2u);
  EXPECT_EQ(playerMap->jumps.size(), jumps);
}

TEST_F(ControllerTest, StyleSwitchRebuildsTheSceneAndPutsThePlayerBack) {
  Controller& c = startController();
  map->loadStyle();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(40)));
  events.playback->onScrub(0.4);
  EXPECT_TRUE(c.userMoved());

  events.settings->onStyle("dark");
  EXPECT_EQ(map->styles, std::vector<std::string>{"dark"});
  EXPECT_EQ(storedPrefs().value("style", ""), "dark");
  // The layers go away with the old style, before the new one has loaded, so the load that follows
  // has to add everything again.
  EXPECT_TRUE(map->layers.empty());

  // Forgets the fractions sent by the scrub, so that the one checked below must come from the new
  // style's load.
  playerMap->trailFractions.clear();
  map->loadStyle();
  EXPECT_EQ(map->terrain.back(), (std::pair<double, std::string>{1.6, "dark"}));
  EXPECT_EQ(map->trackLayerAdds.size(), 2u);
  EXPECT_TRUE(map->gradient.has_value());
  ASSERT_FALSE(playerMap->trailFractions.empty());
  EXPECT_NEAR(playerMap->trailFractions.back(), drawnShareAt(0.4), 1e-9);
}

TEST_F(ControllerTest, StyleLoadedMeansTheCurrentStyleAndATrackWaitsForIt) {
  Controller& c = startController();
  EXPECT_FALSE(c.styleLoaded());
  map->loadStyle();
  EXPECT_TRUE(c.styleLoaded());

  events.settings->onStyle("dark");
  EXPECT_FALSE(c.styleLoaded()) << "the old style's load does not count for the new one";
  // A track opened while the new style loads is drawn by that load, not on the style going away.
  events.track->onFile(writeFile("walk.gpx", gpxTrack(40)));
  // A track opened in this gap gets its player and name at once, and only the drawing waits. The
  // later count of one shows it is neither lost nor drawn twice.
  EXPECT_TRUE(map->trackLayerAdds.empty());
  map->loadStyle();
  EXPECT_TRUE(c.styleLoaded());
  EXPECT_EQ(map->trackLayerAdds.size(), 1u);
}

TEST_F(ControllerTest, AFileThatFailsKeepsTheOpenTrackAsItStood) {
  struct Case {
    const char* file;
    std::optional<std::string> content;  // none: the file does not exist
    std::string error;                   // empty: any reader message
  };
  // The expected texts are translated here, before a controller has set the language, so they are
  // English only because other tests put "en" back.
  const std::vector<Case> cases{
      {"malformed.gpx", std::string("<gpx><trk><trkseg><trkpt"), i18n::translate(kMalformedXmlKey)},
      {"one-point.kml",
       std::string(
           R"(<kml><Placemark><LineString><coordinates>6.85,45.9</coordinates></LineString></Placemark></kml>)"),
       i18n::translate(kNoTrackKey)},
      {"no-track.gpx", std::string(R"(<gpx version="1.1"><wpt lat="45" lon="6"/></gpx>)"),
       i18n::translate(kNoTrackKey)},
      {"absent.gpx", std::nullopt, ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.file);
    // The previous case left its good track in the store. Without its text nothing is restored, so
    // each case begins with no track open.
    store->remove(kLastTrackTextKey);
    // This list belongs to the fixture and, unlike the screen, is not made afresh by
    // startController. Messages left from the previous case would break the comparison below.
    reported.clear();
    Controller& c = startController();
    map->loadStyle();
    events.track->onFile(writeFile("good.gpx", gpxTrack(30)));
    ASSERT_NE(c.track(), nullptr);
    events.playback->onScrub(0.4);
    // These addresses serve only to show that the failed load replaced neither object. They must
    // not be used after the next startController, which destroys the controller they came from.
    const Track* shownTrack = c.track().get();
    const TrackPlayer* player = c.player();
    const auto layers = map->layers;
    const auto hint = screen->durationHint;

    const std::filesystem::path bad = test.content
                                          ? writeFile(test.file, *test.content)
                                          : std::filesystem::path(dir.filePath(test.file).toStdString());
    events.track->onFile(bad);

    // The user's place is kept: the same track, player, position, layers and name.
    EXPECT_EQ(c.track().get(), shownTrack);
    ASSERT_EQ(c.player(), player);
    EXPECT_NEAR(c.player()->state().progress, 0.4, 1e-9);
    EXPECT_TRUE(c.stats());
    EXPECT_EQ(map->layers, layers);
    EXPECT_EQ(screen->fileLoaded, true);
    EXPECT_EQ(screen->dropOverlay, false);
    EXPECT_EQ(screen->fileName, "good.gpx");
    EXPECT_EQ(screen->durationHint, hint);
    const auto shown = screen->lastError();
    ASSERT_TRUE(shown);
    if (!test.error.empty()) {
      EXPECT_EQ(*shown, "Load failed: " + test.error);
    } else {
      // The reason a missing file cannot be read may be worded differently on each system, so only
      // the prefix and the presence of some text after it are checked. rfind with position 0 tests
      // for a prefix.
      EXPECT_GT(shown->size(), std::string("Load failed: ").size());
      EXPECT_EQ(shown->rfind("Load failed: ", 0), 0u);
    }
    EXPECT_EQ(reported, std::vector<std::string>{*shown});
    ASSERT_TRUE(readLastTrack(*store));
    EXPECT_EQ(readLastTrack(*store)->name, "good.gpx");

    // The next start restores the track shown before.
    Controller& next = startController();
    ASSERT_NE(next.track(), nullptr);
    EXPECT_EQ(next.trackName(), "good.gpx");
  }
}

TEST_F(ControllerTest, ATrackTooLargeForTheStoreStillLoadsAndPlays) {
  // Must come before startController, because openStore destroys a running controller along with
  // the store it points to.
  openStore(64 * 1024);
  Controller& c = startController();
  events.track->onFile(writeFile("small.gpx", gpxTrack(20)));
  ASSERT_EQ(readLastTrack(*store)->name, "small.gpx");

  // At about 63 bytes a point this text is some 126 KB, roughly twice the quota of 65536 bytes,
  // while the 20-point file fits easily.
  const std::string big = gpxTrack(2000, 20);
  ASSERT_GT(big.size(), 64u * 1024);
  events.track->onFile(writeFile("big.gpx", big));
  ASSERT_NE(c.track(), nullptr);
  EXPECT_EQ(c.track()->coordinates.size(), 2000u);
  EXPECT_EQ(screen->fileLoaded, true);
  EXPECT_FALSE(screen->lastError());
  events.playback->onPlayToggle();
  EXPECT_TRUE(c.player()->state().playing);
  EXPECT_EQ(screen->playing, true);

  // The refused write leaves the earlier entry whole, name and text together. The next start
  // therefore opens small.gpx, although big.gpx was the last track shown.
  const auto stored = readLastTrack(*store);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "small.gpx");
  EXPECT_EQ(stored->text, gpxTrack(20));
  Controller& next = startController();
  EXPECT_EQ(next.trackName(), "small.gpx");
}

// Settings the full store refuses apply and are told once, not at every save; each later save is the
// retry, and a refusal after a success is told again.
TEST_F(ControllerTest, SettingsTheStoreRefusesAreToldOnceAndSavedOnceThereIsRoom) {
  const std::string told = i18n::translate("error.settings_not_saved");
  Controller& c = startController();
  events.settings->onSpeed(10);
  // With the preferences gone, the next save has to add a whole entry. Replacing a stored one of
  // about the same size could still fit in a full store.
  ASSERT_TRUE(store->remove(kPreferencesKey));
  const std::string fillerKey = "crestova:v1:filler";
  const auto fill = [&] {
    const std::int64_t room = SqliteKeyValueStore::kDefaultQuotaBytes - store->usedBytes();
    // The sum counts the key as well as the value and leaves 16 bytes, too few for the
    // preferences. A failed ASSERT in this lambda ends only the lambda, and the test goes on.
    ASSERT_TRUE(store->set(fillerKey, std::string(room - fillerKey.size() - 16, 'x')));
  };
  fill();
  screen->errors.clear();
  events.settings->onSpeed(12);
  events.settings->onSpeed(14);
  // Speed 12 is refused and told, and 14 is refused in silence. The preferences in memory still
  // move on to 14 while nothing is stored.
  EXPECT_EQ(std::count(screen->errors.begin(), screen->errors.end(), told), 1);
  EXPECT_EQ(c.preferences().speedKmh, 14);
  EXPECT_FALSE(store->get(kPreferencesKey));

  ASSERT_TRUE(store->remove(fillerKey));
  // This save succeeds, which also makes the next refusal count as a new one. The errors are not
  // cleared in between, so the total after speed 18 is two.
  events.settings->onSpeed(16);
  EXPECT_EQ(readPreferences(*store, Preferences{}).speedKmh, 16);
  ASSERT_TRUE(store->remove(kPreferencesKey));
  fill();
  events.settings->onSpeed(18);
  EXPECT_EQ(std::count(screen->errors.begin(), screen->errors.end(), told), 2);
}

TEST_F(ControllerTest, BottomPaddingFollowsTheLayoutAndTheProfile) {
  struct Case {
    bool wide;
    bool showElevation;
    double padding;
  };
  const std::vector<Case> cases{
      {true, true, 194}, {true, false, 86}, {false, true, 232}, {false, false, 132}};
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::PrintToString(test.padding));
    // Brings the profile's switch back to its default, shown. Otherwise a case that hid it would
    // change the bottom padding of 194 expected right after the next case's start.
    store->remove(kPreferencesKey);
    startController();
    events.track->onFile(writeFile("walk.gpx", gpxTrack(20)));
    ASSERT_FALSE(playerMap->jumps.empty());
    EXPECT_EQ(playerMap->jumps.back().padding.bottom, 194);

    // Each case starts wide and changes the layout only now. The controller learns of it from the
    // resize event, so setting the fake's flag alone would leave the old padding in place.
    screen->wide = test.wide;
    events.window->onWindowResize(screen->windowSize());
    events.display->onShowElevation(test.showElevation);
    EXPECT_EQ(profile->visible, test.showElevation);
    EXPECT_EQ(playerMap->jumps.back().padding.bottom, test.padding);
    // The page's own controls follow the same layout: larger buttons when narrow.
    ASSERT_TRUE(map->controlInsets.has_value());
    EXPECT_EQ(map->controlInsets->button, test.wide ? 40 : 44);
    // The fallback is the opposite of the expected value, so a key that was never saved fails the
    // check.
    EXPECT_EQ(storedPrefs().value("showElevation", !test.showElevation), test.showElevation);
  }
}

TEST_F(ControllerTest, ChoosingTheSameLanguageDoesNothing) {
  startController();
  events.settings->onLocale("en");
  EXPECT_FALSE(store->get(kPreferencesKey));
  EXPECT_EQ(restarts, 0);

  events.settings->onLocale("de");
  EXPECT_EQ(storedPrefs().value("locale", ""), "de");
  EXPECT_EQ(restarts, 1);
  // The fixture only counts the requests to restart the interface. The test makes the new start
  // itself, and German then comes from the store, since the system language is still English.
  startController();
  EXPECT_EQ(initial.locale, "de");
  EXPECT_EQ(map->created.at(0).second, "de");
  i18n::setCurrentLanguage("en");
}

TEST_F(ControllerTest, PlayAtTheEndRestartsFromTheStart) {
  Controller& c = startController();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(30)));
  events.playback->onScrub(1.0);
  EXPECT_DOUBLE_EQ(c.player()->state().progress, 1.0);
  EXPECT_EQ(screen->playing, false);

  events.playback->onPlayToggle();
  EXPECT_TRUE(c.player()->state().playing);
  // Pressing play at the end goes back to 0 before playing, and the travelled line is emptied with
  // it. Playing on from 1.0 would finish at once.
  EXPECT_DOUBLE_EQ(c.player()->state().progress, 0.0);
  EXPECT_DOUBLE_EQ(playerMap->trailFractions.back(), 0.0);
  EXPECT_EQ(screen->playing, true);
  EXPECT_TRUE(c.userMoved());

  // The clock counts milliseconds. Two seconds are roughly a tenth of this 2.9 km walk, which
  // takes about 21 s at 500 km/h, so playback moves on without reaching the end.
  clock.now += 2000;
  playerMap->runFrames();
  EXPECT_GT(c.player()->state().progress, 0.0);

  events.playback->onPlayToggle();
  EXPECT_FALSE(c.player()->state().playing);
  EXPECT_EQ(screen->playing, false);
  // Pausing also drops the frame already asked for, so no late frame can move the player after the
  // stop.
  EXPECT_TRUE(playerMap->pending.empty());
}

TEST_F(ControllerTest, PlaybackReachingTheEndShowsThePlayButton) {
  Controller& c = startController();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(30)));
  events.playback->onPlayToggle();
  EXPECT_EQ(screen->playing, true);
  // Ten milliseconds past the full duration. The progress must stop at exactly 1.0, and the player
  // must ask for no further frame.
  clock.now += c.player()->state().durationSeconds * 1000 + 10;
  playerMap->runFrames();
  EXPECT_DOUBLE_EQ(screen->progress, 1.0);
  EXPECT_EQ(screen->playing, false);
  EXPECT_TRUE(playerMap->pending.empty());
}

TEST_F(ControllerTest, ProgressIsSavedAtMostOncePerSecondOfTheMonotonicClock) {
  Controller& c = startController();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(200)));
  events.settings->onSpeed(50);  // about 14 s for the 20 km
  events.playback->onPlayToggle();
  ASSERT_EQ(storedProgress(), 0);

  // Less than a second has passed, so the frame moves the player but writes nothing. The stored
  // value is still the 0 saved when the file was opened.
  clock.now = 600;
  playerMap->runFrames();
  const double at600 = c.player()->state().progress;
  EXPECT_GT(at600, 0);
  EXPECT_EQ(storedProgress(), 0);

  clock.now = 1001;
  playerMap->runFrames();
  const double at1001 = c.player()->state().progress;
  EXPECT_DOUBLE_EQ(storedProgress(), at1001);

  // Only 499 ms after the save at 1001, so the stored progress stays where it was although the
  // player has moved on.
  clock.now = 1500;
  playerMap->runFrames();
  EXPECT_DOUBLE_EQ(storedProgress(), at1001);

  // A save at once does not restart the throttle's second.
  clock.now = 1600;
  events.settings->onPitch(30);
  EXPECT_DOUBLE_EQ(storedProgress(), c.player()->state().progress);
  // This is 1001 ms after the throttled save at 1001 but only 402 ms after the pitch change. A
  // save here proves that the second is still counted from 1001.
  clock.now = 2002;
  playerMap->runFrames();
  EXPECT_DOUBLE_EQ(storedProgress(), c.player()->state().progress);
  EXPECT_GT(storedProgress(), at1001);
}

TEST_F(ControllerTest, TheWindowsOwnEventsReachCinemaModeOnlyWhereItIsOffered) {
  startController();
  // With no cinema parts given there is no cinema mode to pass these events to, and they must do
  // nothing.
  events.windowState->onMapClicked();  // no cinema mode: nothing to reveal
  events.windowState->onFullScreenChanged(false);

  std::vector<std::function<void()>> timers;
  bool fullScreen = false;
  cinema.setFullScreen = [&](bool on) { fullScreen = on; };
  cinema.isFullScreen = [&] { return fullScreen; };
  // Keeps the callbacks instead of running them, so no real time passes and the controls stay
  // revealed until the test has looked. The count below also shows that toggling and clicking set
  // one timer between them.
  cinema.later = [&](int, std::function<void()> then) { timers.push_back(std::move(then)); };
  Controller& c = startController();
  ASSERT_NE(c.cinemaMode(), nullptr);
  c.cinemaMode()->toggle();
  events.windowState->onMapClicked();
  EXPECT_TRUE(c.cinemaMode()->revealed());
  EXPECT_EQ(timers.size(), 1u);
  // The test leaves its own full-screen flag alone; the window's event is enough to end the mode.
  events.windowState->onFullScreenChanged(false);  // left by other means
  EXPECT_FALSE(c.cinemaMode()->on());
}

TEST_F(ControllerTest, HidingOrClosingTheWindowSavesTheProgress) {
  Controller& c = startController();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(30)));
  profile->scrub(0.3);  // the profile's scrub moves the player like the slider
  EXPECT_TRUE(c.userMoved());
  // Scrubbing while paused writes nothing, so the stored value is still the 0 from opening. Until
  // the window is hidden or closed, the new place exists only in the player.
  EXPECT_EQ(storedProgress(), 0);
  events.windowState->onWindowHidden();
  EXPECT_DOUBLE_EQ(storedProgress(), 0.3);

  events.playback->onScrub(0.6);
  events.windowState->onWindowClosing();
  EXPECT_DOUBLE_EQ(storedProgress(), 0.6);

  // The next start opens the track there.
  Controller& next = startController();
  ASSERT_NE(next.player(), nullptr);
  EXPECT_DOUBLE_EQ(next.player()->state().progress, 0.6);
}

TEST_F(ControllerTest, ResetAndFitFrameTheTrack) {
  Controller& c = startController();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(30)));
  events.playback->onScrub(0.5);
  events.playback->onFit();
  // Opening the file made the first flight, so this is the second, and the reset below makes the
  // third.
  EXPECT_EQ(map->fits.size(), 2u);
  events.playback->onReset();
  EXPECT_DOUBLE_EQ(c.player()->state().progress, 0);
  // Reset gives up the user's place as well as the progress, so the whole track is framed again,
  // as after opening.
  EXPECT_FALSE(c.userMoved());
  EXPECT_EQ(screen->progress, 0);
  EXPECT_EQ(map->fits.size(), 3u);
}

TEST_F(ControllerTest, SlopeColouringFollowsItsSwitch) {
  startController();
  map->loadStyle();
  events.display->onShowGradient(true);  // no track: nothing to colour
  // The list holds the calls and not the resulting colours, so even a call that only cleared the
  // colouring would fail here.
  EXPECT_TRUE(map->gradientCalls.empty());

  events.track->onFile(writeFile("walk.gpx", gpxTrack(30)));
  ASSERT_TRUE(map->gradient.has_value());
  EXPECT_EQ((*map->gradient)[0], "interpolate");

  events.display->onShowGradient(false);
  EXPECT_FALSE(map->gradient.has_value());
  EXPECT_EQ(storedPrefs().value("showGradient", true), false);
  events.display->onShowGradient(true);
  EXPECT_TRUE(map->gradient.has_value());
}

TEST_F(ControllerTest, CameraSettingsReachThePlayerAndTheStore) {
  Controller& c = startController();
  map->loadStyle();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(30)));
  events.settings->onFollow("topdown");
  EXPECT_EQ(followModeCode(c.player()->state().follow), "topdown");
  // Seen from the top the camera looks straight down, whatever the pitch setting. The 50 set next
  // is still kept by the player and the store, ready for another follow mode.
  EXPECT_EQ(playerMap->jumps.back().pitch, 0);
  events.settings->onPitch(50);
  EXPECT_EQ(c.player()->state().pitch, 50);
  events.settings->onExaggeration(2.5);
  EXPECT_EQ(map->exaggerations, std::vector<double>{2.5});
  const auto prefs = storedPrefs();
  EXPECT_EQ(prefs.value("follow", ""), "topdown");
  EXPECT_EQ(prefs.value("pitch", 0.0), 50);
  EXPECT_EQ(prefs.value("exaggeration", 0.0), 2.5);

  // A new track plays with the settings chosen.
  events.track->onFile(writeFile("other.gpx", gpxTrack(10)));
  // Opening a file makes a new player, so the follow mode and pitch must be handed to it from the
  // preferences; the old player's state is gone.
  EXPECT_EQ(followModeCode(c.player()->state().follow), "topdown");
  EXPECT_EQ(c.player()->state().pitch, 50);
}

TEST_F(ControllerTest, TheEndOfAMoveRunsTheSafetyPassOnlyWhilePaused) {
  Controller& c = startController();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(30)));
  std::size_t jumps = playerMap->jumps.size();
  map->endMove();
  // While paused, the end of a map move brings exactly one jump from the player. During playback
  // the same event must add none, as the frames already place the camera.
  EXPECT_EQ(playerMap->jumps.size(), jumps + 1);

  events.playback->onPlayToggle();
  jumps = playerMap->jumps.size();
  map->endMove();
  EXPECT_EQ(playerMap->jumps.size(), jumps);
  EXPECT_TRUE(c.player()->state().playing);
}

TEST_F(ControllerTest, AShareLinkAtStartLoadsItsTrackAndIsForgotten) {
  storeLastTrack(*store, gpxTrack(10), "old.gpx");
  const std::string shared = gpxTrack(25, 100, "Shared");
  StartOptions options;
  // The track travels in the part after the hash as gzip in URL-safe Base64. The query before it
  // is there to show that other parts of the address do not get in the way.
  options.startAddress = "crestova://app/index.html?x=1#g=" + codec::encodeBase64Url(codec::gzip(shared));
  Controller& c = startController(options);

  ASSERT_NE(c.track(), nullptr);
  EXPECT_EQ(c.track()->coordinates.size(), 25u);
  EXPECT_EQ(c.trackName(), "Track loaded from shared link");
  EXPECT_EQ(shareLinkClears, 1);
  // The unpacked GPX is stored in place of old.gpx, not the link. The next start, which has no
  // address, can therefore restore the shared track like any other.
  EXPECT_EQ(readLastTrack(*store)->text, shared);

  Controller& next = startController();
  EXPECT_EQ(next.trackName(), "Track loaded from shared link");
  EXPECT_EQ(next.track()->coordinates.size(), 25u);
}

TEST_F(ControllerTest, AShareLinkThatDoesNotReadRestoresTheLastTrack) {
  storeLastTrack(*store, gpxTrack(10), "old.gpx");
  // One link with nothing in it, one with characters outside Base64, and one that unpacks to sound
  // GPX with a single point, which is no track.
  const std::vector<std::string> addresses{
      "crestova://app/#g=", "crestova://app/#g=%%%",
      "crestova://app/#g=" + codec::encodeBase64Url(codec::gzip(gpxTrack(1)))};
  for (const auto& address : addresses) {
    SCOPED_TRACE(address);
    StartOptions options;
    options.startAddress = address;
    Controller& c = startController(options);
    EXPECT_EQ(c.trackName(), "old.gpx");
    // A link that gave no track is not cleared from the address, and falling back to the last
    // track shows no error.
    EXPECT_EQ(shareLinkClears, 0);
    EXPECT_TRUE(screen->errors.empty() || !screen->lastError());
  }
}

TEST_F(ControllerTest, AShareLinkHandedToAWindowThatFailsKeepsItsTrack) {
  struct Case {
    std::string address;
    std::string error;
  };
  // The first link fails on unpacking, the second on finding no track in good XML, the third on
  // the XML itself. Each has its own message.
  for (const Case& test : std::vector<Case>{
           {"crestova://app/#g=%%%", "Load failed: The link holds no readable track."},
           {"crestova://app/#g=" + codec::encodeBase64Url(codec::gzip(gpxTrack(1))),
            "Load failed: " + i18n::translate(kNoTrackKey)},
           {"crestova://app/#g=" + codec::encodeBase64Url(codec::gzip(std::string("<gpx><trk>"))),
            "Load failed: " + i18n::translate(kMalformedXmlKey)},
       }) {
    SCOPED_TRACE(test.address);
    Controller& c = startController();
    map->loadStyle();
    events.track->onFile(writeFile("good.gpx", gpxTrack(30)));
    events.playback->onScrub(0.4);
    const TrackPlayer* player = c.player();
    StartOptions handed;
    handed.startAddress = test.address;
    // Unlike at a start, a window is already showing a track here. The failure is therefore told
    // to the user, and the player, position and name stay as they were.
    c.openHandedOver(handed);
    ASSERT_EQ(c.player(), player);
    EXPECT_EQ(c.trackName(), "good.gpx");
    EXPECT_NEAR(c.player()->state().progress, 0.4, 1e-9);
    EXPECT_EQ(screen->fileName, "good.gpx");
    ASSERT_TRUE(screen->lastError());
    EXPECT_EQ(*screen->lastError(), test.error);
    EXPECT_EQ(shareLinkClears, 0);
  }
}

TEST_F(ControllerTest, AStoredTrackThatNoLongerReadsIsDeleted) {
  storeLastTrack(*store, "<gpx><trk>", "broken.gpx");
  Controller& c = startController();
  EXPECT_EQ(c.track(), nullptr);
  // Text and name go together, so the next start does not try the broken track again.
  EXPECT_FALSE(store->get(kLastTrackTextKey));
  EXPECT_FALSE(store->get(kLastTrackNameKey));
  EXPECT_EQ(screen->fileLoaded, false);

  // A text without its name is neither restored nor deleted.
  store->set(kLastTrackTextKey, gpxTrack(10));
  Controller& again = startController();
  EXPECT_EQ(again.track(), nullptr);
  EXPECT_TRUE(store->get(kLastTrackTextKey));
}

TEST_F(ControllerTest, AFileGivenAtStartOpensInsteadOfTheLastTrack) {
  storeLastTrack(*store, gpxTrack(10), "old.gpx");
  StartOptions options;
  // The file is opened in place of the stored track and then replaces it in the store, so it is
  // also what a later start restores.
  options.startFile = writeFile("new.gpx", gpxTrack(12));
  Controller& c = startController(options);
  EXPECT_EQ(c.trackName(), "new.gpx");
  EXPECT_EQ(readLastTrack(*store)->name, "new.gpx");
}

TEST_F(ControllerTest, AFileHandedOverByAnotherLaunchOpensAndNothingElseChanges) {
  Controller& c = startController();
  StartOptions handed;
  c.openHandedOver(handed);  // a launch without a file only brings the window forward
  EXPECT_EQ(c.track(), nullptr);
  handed.startFile = writeFile("handed.gpx", gpxTrack(12));
  // The hand-off goes to the running controller, not to a new start, yet the file is stored as the
  // last track just as if the user had opened it.
  c.openHandedOver(handed);
  EXPECT_EQ(c.trackName(), "handed.gpx");
  EXPECT_EQ(readLastTrack(*store)->name, "handed.gpx");
  c.openHandedOver(StartOptions{});
  EXPECT_EQ(c.trackName(), "handed.gpx") << "an empty hand-off reopened or restored something";
}

TEST_F(ControllerTest, DisplayTogglesAreKeptInTheirOrder) {
  Controller& c = startController();
  PreferencesKeeper& prefs = c.preferencesKeeper();
  prefs.setPoiKindVisible("peak", true);
  prefs.setPoiKindVisible("hut", true);
  // Showing a kind that is already shown neither adds it twice nor moves it to the end, so the
  // stored list stays "peak", "hut".
  prefs.setPoiKindVisible("peak", true);
  prefs.change([](Preferences& settings) { settings.showSurface = true; });
  EXPECT_EQ(storedPrefs()["visiblePoiKinds"], nlohmann::json({"peak", "hut"}));
  prefs.setPoiKindVisible("peak", false);
  EXPECT_EQ(storedPrefs()["visiblePoiKinds"], nlohmann::json({"hut"}));
  EXPECT_EQ(storedPrefs()["showSurface"], true);

  // A new start reads the list and the switch back from the store, which shows that each change
  // was saved when it was made.
  startController();
  EXPECT_EQ(initial.visiblePoiKinds, std::vector<std::string>{"hut"});
  EXPECT_TRUE(initial.showSurface);
}

}  // namespace
}  // namespace crestova::app
