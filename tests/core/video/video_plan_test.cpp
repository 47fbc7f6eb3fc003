/*
 * Checks the arithmetic behind a video export: the number of frames, the progress each one shows,
 * the size of the drawing surface, the time left and the file name.
 */
#include "video/video_plan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace crestova::video {
namespace {

// At least one frame comes out, even for a zero or negative duration. 10.01 s at 60 gives 600.6,
// rounded to 601; 10.005 s gives 600.3, rounded to 600.
TEST(VideoPlan, FrameCountIsTheRoundedDurationTimesTheRate) {
  struct Case {
    double seconds;
    int fps;
    int frames;
  };
  for (const Case& c : {Case{20, 30, 600}, Case{20, 24, 480}, Case{10.02, 60, 601}, Case{10.01, 60, 601},
                        Case{10.005, 60, 600}, Case{0.01, 30, 1}, Case{0, 30, 1}, Case{-3, 30, 1}}) {
    EXPECT_EQ(exportFrameCount(c.seconds, c.fps), c.frames) << c.seconds << " s at " << c.fps;
  }
}

// Progress is i / (n - 1), so 600 frames make 599 steps. A single frame would divide by zero and
// must give 0.
TEST(VideoPlan, FirstFrameShowsTheStartAndLastTheEndInEqualSteps) {
  EXPECT_EQ(exportFrameProgress(0, 600), 0.0);
  EXPECT_EQ(exportFrameProgress(599, 600), 1.0);
  EXPECT_NEAR(exportFrameProgress(300, 601), 0.5, 1e-12);
  double previous = -1;
  for (int i = 0; i < 600; ++i) {
    const double p = exportFrameProgress(i, 600);
    if (i > 0) {
      EXPECT_NEAR(p - previous, 1.0 / 599, 1e-12);
    }
    previous = p;
  }
  EXPECT_EQ(exportFrameProgress(0, 1), 0.0);
}

// The ratio is frame height over view height: a 1920x1080 frame at height 800 has ratio 1.35 and a
// width of about 1422.
TEST(VideoPlan, SurfaceKeepsTheViewHeightAndGivesTheFrameSize) {
  for (const FrameSize& size : exportSizes()) {
    for (double viewHeight : {560.0, 800.0, 1333.0}) {
      const CaptureSurface s = captureSurface(size, viewHeight);
      EXPECT_EQ(s.cssHeight, viewHeight);
      EXPECT_NEAR(s.cssWidth * s.pixelRatio, size.width, 1e-9);
      EXPECT_NEAR(s.cssHeight * s.pixelRatio, size.height, 1e-9);
    }
  }
}

// Sides are rounded down to even, but not below 2.
TEST(VideoPlan, OddWindowSizesBecomeEven) {
  EXPECT_EQ(evenSize({1281, 799}), (FrameSize{1280, 798}));
  EXPECT_EQ(evenSize({1280, 800}), (FrameSize{1280, 800}));
  EXPECT_EQ(evenSize({1, 1}), (FrameSize{2, 2}));
}

// 100 frames in 50 s is 0.5 s each, so 500 more need 250 s; before the first frame there is no
// rate and no answer.
TEST(VideoPlan, TimeLeftFollowsTheRateSoFar) {
  EXPECT_FALSE(exportSecondsLeft(0, 600, 0));
  EXPECT_NEAR(*exportSecondsLeft(100, 600, 50), 250, 1e-9);
  EXPECT_NEAR(*exportSecondsLeft(600, 600, 300), 0, 1e-9);
}

TEST(VideoPlan, FileNameIsTheUtcInstantWithoutColonsOrFraction) {
  using namespace std::chrono;
  // The 987 ms must be cut off, not rounded up to the next second.
  const auto at = system_clock::time_point(seconds(1781508605)) + milliseconds(987);  // 2026-06-15T07:30:05.987Z
  EXPECT_EQ(videoFileName(at), "parcours-2026-06-15T07-30-05.webm");
  EXPECT_EQ(videoFileName(at, ".mp4"), "parcours-2026-06-15T07-30-05.mp4");
}

}  // namespace
}  // namespace crestova::video
