// The video units against fakes: the frame-exact export, the live recording and cinema mode, each
// with the player and the screen they work on.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/cinema_mode.h"
#include "app/controller_fakes.h"
#include "app/recording_commands.h"
#include "app/video_export.h"
#include "i18n/translate.h"

namespace crestova::app {
namespace {

using testing::FakeClock;
using testing::FakePlayerMap;
using testing::FakeScreen;
using testing::NoTerrain;

// Twenty points on one parallel, 0.001 degrees apart, each a metre higher than the one before: i =
// 0 gives {6.0, 0.0, 1000} and i = 19 gives {6.019, 0.0, 1019}.
std::shared_ptr<const Track> walkEast() {
  auto track = std::make_shared<Track>();
  for (int i = 0; i < 20; ++i) track->coordinates.push_back({6.0 + i * 0.001, 0.0, 1000.0 + i});
  return track;
}

// Frames answered when the test says so, with the progress the player stood at.
class FakeFrames : public FrameSource {
 public:
  // Each start of a capture is appended, and answerAll stamps its frames with the last size. A
  // test therefore has to start an export before it calls answerAll, or sizes.back() would read an
  // empty vector.
  void beginCapture(video::FrameSize size) override { sizes.push_back(size); }
  // The request is only queued, never answered here. That lets a test see how many frames are
  // asked at once and choose what happens before the answer.
  void captureFrame(std::function<void(std::optional<VideoFrame>)> done) override {
    waiting.push_back(std::move(done));
  }
  void endCapture() override { ++ended; }
  // Both sides are odd on purpose of the export test: the offer there has to show 800 x 560, the
  // even size just below.
  video::FrameSize viewSize() const override { return {801, 561}; }

  // Plays the map's side until nothing more is asked. Each callback is moved out and erased before
  // it runs, because running it may call captureFrame again and grow the same vector. The progress
  // is noted before the callback too, since the callback is what moves the player on to the next
  // frame.
  void answerAll(const std::function<double()>& progress) {
    while (!waiting.empty()) {
      auto done = std::move(waiting.front());
      waiting.erase(waiting.begin());
      progresses.push_back(progress());
      done(VideoFrame{sizes.back(), {}});
    }
  }

  std::vector<video::FrameSize> sizes;
  std::vector<std::function<void(std::optional<VideoFrame>)>> waiting;
  std::vector<double> progresses;
  int ended = 0;
};

// The exporter gets this object as a unique_ptr and may destroy it when the export ends. The log
// and the waiting count are therefore references into FakeEncoders, where the test can still read
// the log afterwards and can change the count while the encoder is open.
class FakeEncoder : public VideoEncoder {
 public:
  FakeEncoder(std::vector<std::string>& log, const int& waiting) : log_(log), waiting_(waiting) {}
  void addFrame(VideoFrame) override { log_.push_back("frame"); }
  int framesWaiting() const override { return waiting_; }
  // Answers at once with no error, so the delivery that follows a finished file happens inside the
  // same call and the test need not wait for it.
  void finish(std::function<void(std::optional<std::string>)> done) override {
    log_.push_back("finish");
    done(std::nullopt);
  }
  void cancel() override { log_.push_back("cancel"); }

 private:
  std::vector<std::string>& log_;
  const int& waiting_;
};

class FakeEncoders : public VideoEncoders {
 public:
  std::vector<std::string> formats() const override { return {"webm"}; }
  // Records the settings and always succeeds, so the error string is left untouched. The order of
  // "frame", "finish" and "cancel" entries ends up in the one log shared by the encoders opened
  // here.
  std::unique_ptr<VideoEncoder> open(const EncoderSettings& s, std::string&) override {
    settings.push_back(s);
    return std::make_unique<FakeEncoder>(log, waiting);
  }
  std::vector<EncoderSettings> settings;
  std::vector<std::string> log;
  int waiting = 0;  // frames the encoder says it still holds
};

class FakeDelivery : public VideoDelivery {
 public:
  // Only joins the names, so no test here needs a real /videos folder.
  std::filesystem::path target(const std::string& name) override {
    return std::filesystem::path("/videos") / name;
  }
  void delivered(const std::filesystem::path& file) override { files.push_back(file); }
  std::vector<std::filesystem::path> files;
};

class FakeRecorder : public LiveRecorder {
 public:
  // Answers with the first offered type that equals only, or with nothing when none matches. The
  // return inside the loop keeps done from being called a second time.
  void supportedType(const std::vector<std::string>& types,
                     std::function<void(std::optional<std::string>)> done) override {
    for (const auto& t : types) {
      if (t == only) return done(t);
    }
    done(std::nullopt);
  }
  // Keeps the events before it reports the start, so a test can later fire stopped or failed by
  // hand. Until start is called, the functions in events stay empty, which the failure test uses
  // to tell whether a recording began.
  void start(const std::string& t, int f, int bps, std::function<void(std::optional<std::string>)> started,
             Events e) override {
    type = t;
    fps = f;
    bitsPerSecond = bps;
    events = std::move(e);
    started(std::nullopt);
  }
  // Counts the request but does not fire events.stopped. The test fires it, which separates asking
  // for the stop from the recorder having ended.
  void stop() override { ++stops; }
  bool saveTo(const std::filesystem::path& file) override {
    saved.push_back(file);
    return true;
  }
  std::string only = "video/webm;codecs=vp8";
  std::string type;
  int fps = 0, bitsPerSecond = 0, stops = 0;
  Events events;
  std::vector<std::filesystem::path> saved;
};

class VideoUnits : public ::testing::Test {
 protected:
  // The language is fixed because some tests compare English text. The duration of 0.5 s keeps
  // exports short: 15 frames at 30 per second.
  void SetUp() override {
    i18n::setCurrentLanguage("en");
    roles.bind(screen);
    state.mapCreated = true;
    state.player = std::make_unique<TrackPlayer>(playerMap, terrain, clock, walkEast(), PlayerStart{});
    state.player->setDuration(0.5);
  }
  VideoExport::Views videoViews() { return {roles.videoExport, roles.playback, roles.notice}; }
  RecordingCommands::Views recordingViews() { return {roles.playback, roles.recording, roles.notice}; }
  // 2026-06-15T07:30:05 in the test's zone.
  WallClock at() const {
    // The clock counts milliseconds. The factor is widened to 64 bits before the multiplication,
    // as 1781508605 * 1000 does not fit a 32-bit int.
    return [] { return std::int64_t{1781508605} * 1000; };
  }

  FakeClock clock;
  NoTerrain terrain;
  FakePlayerMap playerMap;
  FakeScreen screen;
  ScreenRoles roles;
  // Members are destroyed in reverse order, so the player held here goes before the map, terrain
  // and clock it was built with.
  SessionState state;
  FakeFrames frames;
  FakeEncoders encoders;
  FakeDelivery delivery;
};

// The player is put at 0.4 first so that the test can tell a restored position from one left at
// either end of the export.
TEST_F(VideoUnits, ExportStepsThePlayerOneFrameAtATimeAndPutsItBack) {
  VideoExport exporter(state, videoViews(), {&frames, &encoders, &delivery, nullptr}, clock, at());
  state.player->setProgress(0.4, false);
  exporter.onExportVideo();
  ASSERT_EQ(screen.videoOffers.size(), 1u);
  EXPECT_EQ(screen.videoOffers[0].windowSize, (std::pair<int, int>{800, 560}));
  exporter.onExportVideoStart({1920, 1080, 30, "webm"});
  ASSERT_EQ(encoders.settings.size(), 1u);
  EXPECT_EQ(encoders.settings[0].file, "/videos/parcours-2026-06-15T07-30-05.webm");
  EXPECT_EQ(frames.sizes.back(), (video::FrameSize{1920, 1080}));
  // One frame is asked at a time: the next only after the previous came back.
  EXPECT_EQ(frames.waiting.size(), 1u);
  // The lambda reads the live player, so each entry in progresses is the position the player held
  // when that frame was answered. One call carries the export to its end, because every answer
  // leads to the next request until 15 are done.
  frames.answerAll([this] { return state.player->state().progress; });
  ASSERT_EQ(frames.progresses.size(), 15u);  // round(0.5 s x 30)
  EXPECT_EQ(frames.progresses.front(), 0);
  EXPECT_EQ(frames.progresses.back(), 1);
  EXPECT_EQ(std::count(encoders.log.begin(), encoders.log.end(), "frame"), 15);
  EXPECT_EQ(encoders.log.back(), "finish");
  EXPECT_EQ(frames.ended, 1);
  EXPECT_DOUBLE_EQ(state.player->state().progress, 0.4);
  ASSERT_EQ(delivery.files.size(), 1u);
  EXPECT_EQ(delivery.files[0], encoders.settings[0].file);
  ASSERT_FALSE(screen.videoProgress.empty());
  // The last report is empty, which ends the progress display. The one before it must have counted
  // all 15 frames, hence the index size() - 2.
  EXPECT_FALSE(screen.videoProgress.back().has_value());
  EXPECT_EQ(screen.videoProgress[screen.videoProgress.size() - 2]->done, 15);
}

// Frame one is answered and frame two comes back empty. The observer thus hears 0 at the start and
// 1 after the first frame, then one failure with the same text as the screen.
TEST_F(VideoUnits, AnObserverHearsTheProgressAndTheFailureInTheToastsWords) {
  struct Observer : VideoExportObserver {
    void exportProgressed(const VideoExportProgress& p) override { done.push_back(p.done); }
    void exportFailed(const std::string& message) override { failures.push_back(message); }
    std::vector<int> done;
    std::vector<std::string> failures;
  } observer;
  VideoExport exporter(state, videoViews(), {&frames, &encoders, &delivery, nullptr}, clock, at());
  exporter.setObserver(&observer);
  exporter.onExportVideoStart({1280, 720, 30, "webm"});
  ASSERT_EQ(frames.waiting.size(), 1u);
  auto first = std::move(frames.waiting.front());
  // The queue is cleared before the callback runs, because the callback adds the next request to
  // it. Clearing afterwards would throw that request away.
  frames.waiting.clear();
  first(VideoFrame{{1280, 720}, {}});
  ASSERT_EQ(frames.waiting.size(), 1u);
  auto second = std::move(frames.waiting.front());
  frames.waiting.clear();
  second(std::nullopt);  // the map gave no picture
  EXPECT_EQ(observer.done, (std::vector<int>{0, 1}));
  ASSERT_EQ(observer.failures.size(), 1u);
  EXPECT_EQ(std::optional(observer.failures[0]), screen.lastError());
  EXPECT_NE(observer.failures[0].find("the map gave no picture"), std::string::npos) << observer.failures[0];
  EXPECT_FALSE(exporter.running());
}

// The callback is held back and called after the cancel. It must neither add a frame nor ask for
// another, so the log holds "cancel" alone, with no "frame" and no "finish".
TEST_F(VideoUnits, CancelledExportDropsItsFramesAndTheFile) {
  VideoExport exporter(state, videoViews(), {&frames, &encoders, &delivery, nullptr}, clock, at());
  exporter.onExportVideoStart({1280, 720, 24, "webm"});
  auto late = std::move(frames.waiting.front());
  frames.waiting.clear();
  exporter.onExportVideoCancel();
  late(VideoFrame{{1280, 720}, {}});  // the page answers after the cancel
  EXPECT_EQ(encoders.log, (std::vector<std::string>{"cancel"}));
  EXPECT_TRUE(delivery.files.empty());
  EXPECT_EQ(frames.ended, 1);
  EXPECT_FALSE(exporter.running());
}

TEST_F(VideoUnits, TheCaptureWaitsWhileTheEncoderIsBehind) {
  // Stands in for the timer: each delayed call is kept here and runs only when the test calls it.
  std::vector<std::function<void()>> pending;
  VideoParts parts{&frames, &encoders, &delivery,
                   [&pending](int, std::function<void()> then) { pending.push_back(std::move(then)); }};
  VideoExport exporter(state, videoViews(), parts, clock, at());
  exporter.onExportVideoStart({1280, 720, 30, "webm"});
  // Set before the first frame is answered. That frame is still accepted, but the exporter then
  // finds the queue full and schedules a wait, so answerAll returns with nothing left to answer.
  encoders.waiting = kMaxFramesWaiting;
  frames.answerAll([] { return 0.0; });
  EXPECT_TRUE(frames.waiting.empty()) << "a frame was asked while the encoder held a full queue";
  ASSERT_EQ(pending.size(), 1u);
  // Still behind: it waits again rather than capturing.
  auto retry = std::move(pending.back());
  // Emptied before the retry, so the size of 1 checked below can only come from a newly scheduled
  // wait.
  pending.clear();
  retry();
  EXPECT_TRUE(frames.waiting.empty());
  ASSERT_EQ(pending.size(), 1u);
  // One below the limit is already enough to go on; the encoder need not be empty.
  encoders.waiting = kMaxFramesWaiting - 1;
  retry = std::move(pending.back());
  pending.clear();
  retry();
  EXPECT_EQ(frames.waiting.size(), 1u);
  // A cancel while waiting: the wait ends without asking for a frame.
  encoders.waiting = kMaxFramesWaiting;
  frames.answerAll([] { return 0.0; });
  ASSERT_EQ(pending.size(), 1u);
  exporter.onExportVideoCancel();
  // The encoder has room again, so only the cancel can keep the pending call from asking for a
  // frame.
  encoders.waiting = 0;
  pending.back()();
  EXPECT_TRUE(frames.waiting.empty());
  // One frame came from each of the two answerAll calls; the cancel added none.
  EXPECT_EQ(std::count(encoders.log.begin(), encoders.log.end(), "frame"), 2);
}

TEST_F(VideoUnits, WithoutATrackTheExportSaysSo) {
  state.player.reset();
  VideoExport exporter(state, videoViews(), {&frames, &encoders, &delivery, nullptr}, clock, at());
  exporter.onExportVideo();
  EXPECT_TRUE(screen.videoOffers.empty());
  EXPECT_EQ(screen.lastError(), i18n::translate("error.no_file_record"));
}

TEST_F(VideoUnits, RecordingToTheEndDeliversOneFileAndStopTwiceNoOther) {
  FakeRecorder recorder;
  RecordingCommands recording(state, recordingViews(), recorder, delivery, at(), nullptr);
  // Starts at the end of the track, so the check further down can show that recording moves the
  // player back to the beginning.
  state.player->setProgress(1, false);
  recording.onRecordStart();
  recording.onRecordStart();  // ignored while one runs
  EXPECT_EQ(recorder.type, "video/webm;codecs=vp8");
  EXPECT_EQ(recorder.fps, 30);
  EXPECT_EQ(recorder.bitsPerSecond, 8'000'000);
  EXPECT_TRUE(state.player->state().playing);
  EXPECT_LT(state.player->state().progress, 1) << "the recording did not start from the beginning";
  state.player->setProgress(1, false);  // the player reaches the end
  EXPECT_EQ(recorder.stops, 1);
  EXPECT_FALSE(state.player->state().playing);
  // Delivery hangs on this event and not on the stop request, so it is fired by hand before the
  // files are checked.
  recorder.events.stopped();
  ASSERT_EQ(delivery.files.size(), 1u);
  EXPECT_EQ(delivery.files[0], "/videos/parcours-2026-06-15T07-30-05.webm");
  EXPECT_TRUE(recording.recording()) << "the overlay stays until the user presses stop";
  EXPECT_TRUE(screen.recordingSaved) << "the overlay still says it is recording";
  recording.onRecordStop();
  EXPECT_FALSE(screen.recordingSaved);
  // The recorder was already stopped when the player reached the end, so neither press may stop it
  // again or deliver a second file.
  recording.onRecordStop();
  EXPECT_FALSE(recording.recording());
  EXPECT_EQ(recorder.stops, 1);
  EXPECT_EQ(delivery.files.size(), 1u);
  EXPECT_EQ(screen.playing, false);
}

// Three ways to fail: no offered type is supported, the recorder fails without a message and gets
// the general text, or it fails with its own message, which is shown as it is. The three texts
// differ, so a message left on the shared screen by one round cannot satisfy the next.
TEST_F(VideoUnits, RecorderFailuresReachTheErrorToast) {
  struct Case {
    std::string only;         // the type the platform records
    std::string encoderSays;  // the encoder's message
    std::string shown;
  };
  for (const Case& c :
       {Case{"video/mp4", "", "Your browser does not support video recording."},
        Case{"video/webm", "", "Recorder error"}, Case{"video/webm", "disk full", "disk full"}}) {
    SCOPED_TRACE(c.shown);
    FakeRecorder recorder;
    recorder.only = c.only;
    FakeDelivery nowhere;
    RecordingCommands recording(state, recordingViews(), recorder, nowhere, at(), nullptr);
    state.player->setProgress(0.2, false);
    recording.onRecordStart();
    // Empty in the first case, where no supported type was found and start was never called. In
    // the other two, the stop after the failure must not deliver a file.
    if (recorder.events.failed) {
      recorder.events.failed(c.encoderSays);
      recording.onRecordStop();
    }
    EXPECT_EQ(screen.lastError(), c.shown);
    EXPECT_FALSE(recording.recording());
    EXPECT_TRUE(nowhere.files.empty());
  }
}

// Timers are collected and fired by hand, so the three seconds are checked as the requested delay
// and no time passes.
TEST_F(VideoUnits, CinemaRevealLastsThreeSecondsFromTheLastClick) {
  std::vector<std::function<void()>> timers;
  bool fullScreen = false;
  std::vector<bool> mapControlsHidden;
  CinemaParts parts;
  parts.setFullScreen = [&](bool on) { fullScreen = on; };
  parts.isFullScreen = [&] { return fullScreen; };
  parts.setMapControlsHidden = [&](bool hidden) { mapControlsHidden.push_back(hidden); };
  parts.later = [&](int ms, std::function<void()> then) {
    EXPECT_EQ(ms, 3000);
    timers.push_back(std::move(then));
  };
  CinemaMode cinema(roles.window, parts);
  cinema.reveal();  // off: nothing
  EXPECT_TRUE(timers.empty());
  cinema.toggle();
  EXPECT_TRUE(cinema.on());
  EXPECT_TRUE(fullScreen);
  EXPECT_EQ(mapControlsHidden.back(), true);
  cinema.reveal();
  cinema.reveal();  // a second click 2 s later
  EXPECT_EQ(mapControlsHidden.back(), false);
  // Each reveal adds its own timer. The first one is outdated by the second click and must do
  // nothing when it fires; only timers[1] hides the controls.
  timers[0]();  // 3 s after the first click: still shown
  EXPECT_TRUE(cinema.revealed());
  timers[1]();
  EXPECT_FALSE(cinema.revealed());
  EXPECT_EQ(mapControlsHidden.back(), true);
  // Leaving fullscreen by other means ends the mode.
  fullScreen = false;
  cinema.onFullScreenChanged(false);
  EXPECT_FALSE(cinema.on());
  EXPECT_EQ(mapControlsHidden.back(), false);
  // Refused fullscreen: the mode still switches both ways.
  parts.setFullScreen = [](bool) {};
  // The empty setFullScreen never touches the flag, so isFullScreen keeps answering false. The
  // second toggle can leave the mode only if the mode remembers its own state.
  CinemaMode refused(roles.window, parts);
  refused.toggle();
  EXPECT_TRUE(refused.on());
  refused.toggle();
  EXPECT_FALSE(refused.on());
}

}  // namespace
}  // namespace crestova::app
