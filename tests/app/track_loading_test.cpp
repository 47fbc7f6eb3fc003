// Tracks load on a worker: the window only applies finished results, a later load replaces an
// earlier one whatever order they finish in, and a failure is told in words.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>

#include "app/controller.h"
#include "app/controller_fixture.h"
#include "codec/base64.h"
#include "codec/gzip.h"
#include "i18n/translate.h"
#include "platform/sqlite_key_value_store.h"
#include "prefs/last_track.h"
#include "profile/sun_markers.h"
#include "scene/line_coordinates.h"
#include "track/track_reader.h"

namespace crestova::app {
namespace {

// A track going north from (6.85, 45.90), 100 m a point, climbing 5 m per point.
std::string gpxTrack(int points, const std::string& name = "Walk") {
  std::string gpx = R"(<?xml version="1.0" encoding="UTF-8"?><gpx version="1.1" creator="test"><trk><name>)";
  gpx += name + "</name><trkseg>";
  for (int i = 0; i < points; ++i) {
    char point[128];
    std::snprintf(point, sizeof point, R"(<trkpt lat="%.9f" lon="6.85"><ele>%d</ele></trkpt>)",
                  45.9 + i * 0.0009, 1500 + 5 * i);
    gpx += point;
  }
  return gpx + "</trkseg></trk></gpx>";
}

// Work waits until the test runs it: the test chooses which load finishes first.
class HeldWork : public BackgroundWork {
 public:
  void run(std::function<void()> work, std::function<void()> done) override {
    jobs.push_back({std::move(work), std::move(done)});
  }
  void later(int, std::function<void()>) override {}
  // Runs the job at `index` (0: the oldest still waiting) on "the worker", then its result.
  void finish(std::size_t index = 0) {
    ASSERT_LT(index, jobs.size());
    auto job = std::move(jobs[index]);
    jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(index));
    job.first();
    job.second();
  }
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs;
};

class TrackLoading : public testing::ControllerFixture<> {
 protected:
  Controller& start(StartOptions options = {}) {
    options.systemLanguage = "en_US";
    startController(options);
    map->loadStyle();
    return *controller;
  }

  void addParts(ControllerParts& parts) override {
    parts.trackLoading = &work;
    if (heldMarking) parts.profileMarking = &marking;
  }

  HeldWork work;
  HeldWork marking;
  bool heldMarking = false;
};

TEST_F(TrackLoading, AFileIsReadOnTheWorkerAndAppliedOnlyWhenFinished) {
  Controller& c = start();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(40)));

  // Nothing of the track yet: the window goes on with what it had, and says what is loading.
  EXPECT_EQ(c.track(), nullptr);
  EXPECT_TRUE(c.trackSession().loading());
  EXPECT_EQ(status(), "Loading walk.gpx…");
  EXPECT_EQ(screen->fileName, "walk.gpx");
  EXPECT_TRUE(map->trackLayerAdds.empty());
  ASSERT_EQ(work.jobs.size(), 1u);

  work.finish();
  ASSERT_NE(c.track(), nullptr);
  EXPECT_EQ(c.track()->coordinates.size(), 40u);
  ASSERT_TRUE(c.stats());
  EXPECT_EQ(c.stats()->pointCount, 40u);
  EXPECT_NE(c.player(), nullptr);
  EXPECT_FALSE(c.trackSession().loading());
  EXPECT_EQ(map->trackLayerAdds, std::vector<std::size_t>{40});
  // The line and the distances come worked out from the worker, and they are the track's own. The
  // line holds what the screen can show: this straight walk is drawn from its first point to its last.
  ASSERT_TRUE(map->packedLine);
  EXPECT_EQ(scene::unpackLineCoordinates(*map->packedLine),
            (std::vector<Position>{c.track()->coordinates.front(), c.track()->coordinates.back()}));
  ASSERT_NE(c.player(), nullptr);
  EXPECT_NEAR(c.player()->totalMeters(), cumulativeDistances(c.track()->coordinates).back(), 1e-6);
  // The colours worked out on the worker are the ones drawn.
  ASSERT_TRUE(map->gradient);
  EXPECT_EQ((*map->gradient)[0], "interpolate");
  EXPECT_EQ(status(), std::nullopt);
  EXPECT_EQ(readLastTrack(*store)->name, "walk.gpx");
}

TEST_F(TrackLoading, TheLastFileAskedForIsShownWhicheverLoadFinishesFirst) {
  struct Case {
    const char* name;
    std::size_t firstToFinish;  // 0: the first file's load, 1: the second's
  };
  for (const Case& test : {Case{"in order", 0}, Case{"second first", 1}}) {
    SCOPED_TRACE(test.name);
    deleteLastTrack(*store);  // nothing to restore: the two files are the only loads
    Controller& c = start();
    events.track->onFile(writeFile("first.gpx", gpxTrack(30, "First")));
    events.track->onFile(writeFile("second.gpx", gpxTrack(12, "Second")));
    EXPECT_EQ(status(), "Loading second.gpx…");
    ASSERT_EQ(work.jobs.size(), 2u);

    work.finish(test.firstToFinish);
    work.finish(0);

    ASSERT_NE(c.track(), nullptr);
    EXPECT_EQ(c.trackName(), "second.gpx");
    EXPECT_EQ(c.track()->coordinates.size(), 12u);
    EXPECT_EQ(c.stats()->pointCount, 12u);
    EXPECT_EQ(screen->fileName, "second.gpx");
    // The first track never reached the map, not even for a moment.
    EXPECT_EQ(map->trackLayerAdds, std::vector<std::size_t>{12});
    EXPECT_EQ(readLastTrack(*store)->name, "second.gpx");
    EXPECT_EQ(status(), std::nullopt);
    EXPECT_FALSE(c.trackSession().loading());
  }
}

TEST_F(TrackLoading, AFailedFileIsToldInWordsAndAnEarlierFailureCannotUndoALaterTrack) {
  Controller& c = start();
  events.track->onFile(writeFile("good.gpx", gpxTrack(30)));
  work.finish();
  ASSERT_NE(c.track(), nullptr);

  // While the bad file is read, the track shown stays and plays.
  events.track->onFile(writeFile("bad.gpx", "<gpx><trk><trkseg><trkpt"));
  EXPECT_EQ(c.trackName(), "good.gpx");
  EXPECT_NE(c.player(), nullptr);
  EXPECT_EQ(status(), "Loading bad.gpx…");
  work.finish();
  ASSERT_TRUE(screen->lastError());
  EXPECT_EQ(*screen->lastError(), std::string("Load failed: ") + i18n::translate(kMalformedXmlKey));
  EXPECT_EQ(reported, std::vector<std::string>{*screen->lastError()});
  EXPECT_EQ(status(), std::nullopt);

  // A failing load overtaken by a good one is dropped: it neither clears nor shows an error.
  events.track->onFile(writeFile("empty.gpx", gpxTrack(1)));
  events.track->onFile(writeFile("walk.gpx", gpxTrack(20)));
  work.finish(1);
  work.finish(0);
  ASSERT_NE(c.track(), nullptr);
  EXPECT_EQ(c.trackName(), "walk.gpx");
  EXPECT_EQ(reported.size(), 1u);
  EXPECT_FALSE(screen->lastError());
}

TEST_F(TrackLoading, SunMarksAreWorkedOutOnTheWorkerAndOnlyTheLatestTracksAreShown) {
  heldMarking = true;
  Controller& c = start();
  events.settings->onSpeed(4);
  events.settings->onDepartureChange("2026-06-21T00:00");
  events.track->onFile(writeFile("long.gpx", gpxTrack(400, "Long")));  // 40 km: ten hours on foot
  work.finish();
  ASSERT_NE(c.track(), nullptr);
  // Nothing of the sun yet: the marks come from the worker.
  EXPECT_TRUE(profile->sunMarks.empty());
  ASSERT_EQ(marking.jobs.size(), 1u);
  marking.finish();
  const auto expected = computeSunMarkers(c.track()->coordinates, cumulativeDistances(c.track()->coordinates),
                                          std::string_view("2026-06-21T00:00"), 4.0);
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(profile->sunMarks.size(), expected.size());
  EXPECT_NEAR(profile->sunMarks[0].cumDist, expected[0].cumDist, 1e-6);

  // A new track takes the old marks off at once; marks worked out for the old one never return.
  events.settings->onDepartureChange("2026-06-21T01:00");
  events.track->onFile(writeFile("short.gpx", gpxTrack(3, "Short")));
  work.finish();
  EXPECT_TRUE(profile->sunMarks.empty());
  ASSERT_EQ(marking.jobs.size(), 2u);
  const int callsBefore = profile->sunMarkerCalls;
  marking.finish(0);
  EXPECT_EQ(profile->sunMarkerCalls, callsBefore);
  marking.finish(0);
  EXPECT_TRUE(profile->sunMarks.empty());  // three points, 200 m: no sunrise on the way
  EXPECT_EQ(profile->sunMarkerCalls, callsBefore + 1);
}

TEST_F(TrackLoading, ALoadFinishingAfterTheControllerIsGoneIsDropped) {
  start();
  events.track->onFile(writeFile("walk.gpx", gpxTrack(30)));
  ASSERT_EQ(work.jobs.size(), 1u);
  controller.reset();
  work.finish();  // must not reach the destroyed controller
  EXPECT_TRUE(map->trackLayerAdds.empty());
}

TEST_F(TrackLoading, TheLastTrackAndAShareLinkLoadOnTheWorkerToo) {
  storeLastTrack(*store, gpxTrack(10), "old.gpx");
  Controller& restored = start();
  EXPECT_EQ(restored.track(), nullptr);
  EXPECT_EQ(status(), "Loading old.gpx…");
  work.finish();
  EXPECT_EQ(restored.trackName(), "old.gpx");

  StartOptions options;
  options.startAddress = "crestova://app/#g=" + codec::encodeBase64Url(codec::gzip(gpxTrack(25, "Shared")));
  Controller& shared = start(options);
  EXPECT_EQ(shareLinkClears, 0);  // forgotten only once its track is current
  work.finish();
  EXPECT_EQ(shared.track()->coordinates.size(), 25u);
  EXPECT_EQ(shared.trackName(), "Track loaded from shared link");
  EXPECT_EQ(shareLinkClears, 1);

  // A link that does not read falls back to the stored track, through a second load.
  options.startAddress = "crestova://app/#g=" + codec::encodeBase64Url(codec::gzip(gpxTrack(1)));
  Controller& fallback = start(options);
  work.finish();
  EXPECT_EQ(fallback.track(), nullptr);
  ASSERT_EQ(work.jobs.size(), 1u);
  work.finish();
  EXPECT_EQ(fallback.trackName(), "Track loaded from shared link");  // the one stored by the last start
  EXPECT_EQ(shareLinkClears, 1);
}

}  // namespace
}  // namespace crestova::app
