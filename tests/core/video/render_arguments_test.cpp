/*
 * Checks how a command line becomes a render request. parseRenderArguments answers with a request
 * or, failing that, an error text, so the tests look at the request before reading its fields. The
 * track may stand before or after the options, and what is not given gets a default or stays
 * empty.
 */
#include "video/render_arguments.h"

#include <gtest/gtest.h>

namespace crestova::video {
namespace {

TEST(RenderArguments, EveryOptionIsTaken) {
  const auto parsed = parseRenderArguments({"walk.gpx", "-o", "out.mp4", "--size", "1280x720", "--fps", "24",
                                            "--duration", "12.5", "--style", "liberty", "--follow", "side"});
  // Stops before an empty request is dereferenced, and prints the reason.
  ASSERT_TRUE(parsed.request) << parsed.error;
  const RenderRequest& r = *parsed.request;
  EXPECT_EQ(r.track, "walk.gpx");
  EXPECT_EQ(r.output, "out.mp4");
  // No option sets the format: it follows from the ending of the output name.
  EXPECT_EQ(r.format, "mp4");
  EXPECT_EQ(r.width, 1280);
  EXPECT_EQ(r.height, 720);
  EXPECT_EQ(r.fps, 24);
  EXPECT_EQ(r.durationSeconds, 12.5);
  EXPECT_EQ(r.style, "liberty");
  EXPECT_EQ(r.follow, "side");
}

TEST(RenderArguments, DefaultsAreFullHdAtThirtyFramesForTheStoredDuration) {
  const auto parsed = parseRenderArguments({"-o", "film.webm", "walk.gpx"});
  ASSERT_TRUE(parsed.request) << parsed.error;
  EXPECT_EQ(parsed.request->format, "webm");
  EXPECT_EQ(parsed.request->width, 1920);
  EXPECT_EQ(parsed.request->height, 1080);
  EXPECT_EQ(parsed.request->fps, 30);
  // Empty, not a number, so an omitted duration can be told from a chosen one.
  EXPECT_EQ(parsed.request->durationSeconds, std::nullopt);
  EXPECT_EQ(parsed.request->style, std::nullopt);
}

// Only a part of each message is compared, so the wording around it and the list of known styles
// can change.
TEST(RenderArguments, MistakesAreNamed) {
  struct Case {
    std::vector<std::string> arguments;
    std::string errorHas;
  };
  // The size 0x1080 means a width of zero, and nan passes for a number in strtod and from_chars,
  // so values need a range check besides the parsing.
  for (const Case& c : std::vector<Case>{
           {{"-o", "a.webm"}, "no track"},
           {{"walk.gpx"}, "no output"},
           {{"walk.gpx", "-o", "a.avi"}, "must end in .webm or .mp4"},
           {{"walk.gpx", "-o"}, "-o needs a value"},
           {{"walk.gpx", "-o", "a.webm", "--size", "1920*1080"}, "--size"},
           {{"walk.gpx", "-o", "a.webm", "--size", "0x1080"}, "--size"},
           {{"walk.gpx", "-o", "a.webm", "--fps", "thirty"}, "--fps"},
           {{"walk.gpx", "-o", "a.webm", "--fps", "0"}, "--fps"},
           {{"walk.gpx", "-o", "a.webm", "--duration", "-3"}, "--duration"},
           {{"walk.gpx", "-o", "a.webm", "--duration", "nan"}, "--duration"},
           {{"walk.gpx", "-o", "a.webm", "--style", "comic"}, "unknown style comic (known: "},
           {{"walk.gpx", "-o", "a.webm", "--follow", "drone"}, "unknown follow mode drone"},
           {{"walk.gpx", "-o", "a.webm", "--loud", "1"}, "unknown option --loud"},
           {{"walk.gpx", "other.gpx", "-o", "a.webm"}, "more than one track"},
       }) {
    const auto parsed = parseRenderArguments(c.arguments);
    EXPECT_FALSE(parsed.request) << c.errorHas;
    EXPECT_NE(parsed.error.find(c.errorHas), std::string::npos) << parsed.error;
  }
}

}  // namespace
}  // namespace crestova::video
