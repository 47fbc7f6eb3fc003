/*
 * Encodes small generated clips and judges the result from outside, by decoding the written file
 * with probeVideo or by looking at what is left in the folder. An encoder is opened, fed frames in
 * order and then finished, cancelled or dropped. finish reports through a callback, so the tests
 * run the event loop until it arrives and only then read the file. Each test has its own temporary
 * folder, which is why an empty folder proves that nothing was left behind.
 */
#include "platform/ffmpeg_video_encoder.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "platform/video_probe_support.h"

namespace crestova {
namespace {

using testing_support::probeVideo;

// A frame whose colour says its number: red rises, blue falls.
app::VideoFrame colourFrame(video::FrameSize size, int index, int count) {
  // Four bytes per pixel, so 96 x 64 takes 24576 bytes.
  app::VideoFrame frame{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size.width) * size.height * 4)};
  // With 25 frames, index 0 gives 0, index 12 gives 127 and index 24 gives 255. The max keeps a
  // single-frame clip from dividing by zero.
  const auto red = static_cast<std::uint8_t>(255 * index / std::max(1, count - 1));
  for (std::size_t i = 0; i < frame.rgba.size(); i += 4) {
    frame.rgba[i] = red;
    frame.rgba[i + 1] = 40;
    frame.rgba[i + 2] = static_cast<std::uint8_t>(255 - red);
    frame.rgba[i + 3] = 255;
  }
  return frame;
}

// An empty error means success, so done is needed to tell success from a callback that has not run
// yet.
struct Finished {
  bool done = false;
  std::optional<std::string> error;
};

class FfmpegEncoder : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::filesystem::path file(const char* name) { return std::filesystem::path(dir_.filePath(name).toStdString()); }
  QTemporaryDir dir_;
  FfmpegVideoEncoders encoders_;
};

TEST_F(FfmpegEncoder, WritesEveryFrameAtItsRateInTheChosenFormat) {
  struct Case {
    const char* format;
    const char* codec;
    const char* container;
  };
  for (const Case& c : {Case{"webm", "vp9", "matroska"}, Case{"mp4", "h264", "mp4"}}) {
    const auto formats = encoders_.formats();
    // Formats that the encoder does not offer on this machine are skipped.
    if (std::find(formats.begin(), formats.end(), c.format) == formats.end()) continue;
    SCOPED_TRACE(c.format);
    const video::FrameSize size{96, 64};
    const int count = 25;
    const auto target = file(c.format == std::string("mp4") ? "clip.mp4" : "clip.webm");
    std::string error;
    auto encoder = encoders_.open({size, 24, c.format, target}, error);
    ASSERT_TRUE(encoder) << error;
    for (int i = 0; i < count; ++i) encoder->addFrame(colourFrame(size, i, count));
    Finished finished;
    encoder->finish([&](std::optional<std::string> e) {
      finished.done = true;
      finished.error = std::move(e);
    });
    // qWaitFor processes events while it waits, so the callback can be delivered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.done; }, 60000));
    ASSERT_FALSE(finished.error) << *finished.error;
    // No ".part" file may remain beside the target once finish has reported.
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));

    const auto probe = probeVideo(target, error);
    ASSERT_TRUE(probe) << error;
    // FFmpeg can name a container by a comma-separated list, hence the search for a part of the
    // name.
    EXPECT_NE(probe->container.find(c.container), std::string::npos) << probe->container;
    EXPECT_EQ(probe->codec, c.codec);
    EXPECT_EQ(probe->width, size.width);
    EXPECT_EQ(probe->height, size.height);
    EXPECT_EQ(probe->decodedFrames, count);
    // 25 frames at 24 per second last about 1.042 s; the tolerance is slightly more than one
    // frame.
    EXPECT_NEAR(probe->durationSeconds, count / 24.0, 0.05);
    // The frames keep their order: red first frame, blue last.
    ASSERT_FALSE(probe->firstRgb.empty());
    // Frame 0 was made with red 0 and blue 255, and frame 24 with the reverse. The margin of 40
    // allows for colour changes from lossy encoding.
    EXPECT_LT(probe->firstRgb[0], 40);
    EXPECT_GT(probe->firstRgb[2], 215);
    EXPECT_GT(probe->lastRgb[0], 215);
    EXPECT_LT(probe->lastRgb[2], 40);
    std::filesystem::remove(target);
  }
}

TEST_F(FfmpegEncoder, FramesOfAnotherSizeAreScaledToTheVideo) {
  const auto target = file("scaled.webm");
  std::string error;
  auto encoder = encoders_.open({{64, 36}, 30, "webm", target}, error);
  ASSERT_TRUE(encoder) << error;
  // An odd-sized frame is accepted as input; only the size of the video itself has to be even.
  encoder->addFrame(colourFrame({127, 71}, 0, 2));
  encoder->addFrame(colourFrame({64, 36}, 1, 2));
  Finished finished;
  encoder->finish([&](std::optional<std::string> e) {
    finished.done = true;
    finished.error = std::move(e);
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return finished.done; }, 60000));
  ASSERT_FALSE(finished.error) << *finished.error;
  const auto probe = probeVideo(target, error);
  ASSERT_TRUE(probe) << error;
  EXPECT_EQ(probe->decodedFrames, 2);
  EXPECT_EQ(probe->width, 64);
}

TEST_F(FfmpegEncoder, CancelledOrAbandonedLeavesNoFile) {
  for (bool cancel : {true, false}) {
    const auto target = file("gone.webm");
    std::string error;
    auto encoder = encoders_.open({{64, 36}, 30, "webm", target}, error);
    ASSERT_TRUE(encoder) << error;
    for (int i = 0; i < 5; ++i) encoder->addFrame(colourFrame({64, 36}, i, 5));
    if (cancel) encoder->cancel();
    // Destroying the encoder without finish must clean up just as cancel does, so both passes end
    // here.
    encoder.reset();
    // An empty name gives the folder itself, so this also catches leftover partial files.
    EXPECT_TRUE(std::filesystem::is_empty(file(""))) << (cancel ? "cancelled" : "dropped");
  }
}

TEST_F(FfmpegEncoder, RefusesOddSizesAndUnwritablePlaces) {
  std::string error;
  EXPECT_FALSE(encoders_.open({{63, 36}, 30, "webm", file("odd.webm")}, error));
  EXPECT_FALSE(error.empty());
  // Cleared so that the next check cannot pass on the message of the first refusal.
  error.clear();
  EXPECT_FALSE(encoders_.open({{64, 36}, 30, "webm", file("no/such/folder/x.webm")}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(std::filesystem::is_empty(file("")));
}

}  // namespace
}  // namespace crestova
