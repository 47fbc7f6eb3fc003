/*
 * Calls the command line's run function inside the test process, with string streams in place of
 * the real output and error. Most tests go through runCli, which returns the status and both texts
 * together, and then check that results go to one stream and messages to the other. The info
 * output is parsed as JSON, one object per line, while the GPX output is compared as text and also
 * read back through the track reader. The last test passes its own stream, already broken, to
 * reach the write error.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "codec/base64.h"
#include "codec/gzip.h"
#include "track/gpx_writer.h"
#include "track/track_reader.h"

namespace crestova::cli {
namespace {

const std::string kFixtures = CRESTOVA_SOURCE_DIR "/tests/fixtures/cli/";

struct CliRun {
  int status;
  std::string out;
  std::string err;
};

CliRun runCli(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = run(args, out, err);
  return {status, out.str(), err.str()};
}

// Splits on newlines and drops them. Empty text gives no lines, and a last line without a newline
// still counts.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(CliInfo, OneJsonObjectPerFileWithEveryField) {
  const std::string gpx = kFixtures + "two_days.gpx";
  const std::string kml = kFixtures + "no_times.kml";
  const CliRun r = runCli({"info", gpx, kml});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.err, "");
  const auto l = lines(r.out);
  ASSERT_EQ(l.size(), 2u);

  // Parsed as ordered_json because the plain json type sorts its keys, which would hide the order
  // checked below.
  const auto j = nlohmann::ordered_json::parse(l[0]);
  std::vector<std::string> keys;
  for (auto& [key, value] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"file", "name", "pointCount", "distanceMeters", "durationSeconds",
                                            "minElevation", "maxElevation", "gainMeters", "lossMeters",
                                            "startedAt", "endedAt", "bounds", "stages", "hrAvg", "hrMax",
                                            "cadenceAvg", "powerAvg", "powerMax", "waypoints"}));
  EXPECT_EQ(j["file"], gpx);
  EXPECT_EQ(j["name"], "Two days");
  EXPECT_EQ(j["pointCount"], 5);
  EXPECT_NEAR(j["distanceMeters"].template get<double>(), 4 * 1111.95, 0.01);
  // From 06:00 on one day to 01:00 on the next is 19 hours, or 68400 s. The night between the
  // stages is included.
  EXPECT_EQ(j["durationSeconds"], 19 * 3600);
  EXPECT_EQ(j["minElevation"], 1000);
  EXPECT_EQ(j["maxElevation"], 1200);
  // More than the stages add up to: they gain 100 and 0, so the other 150 m lie between the last
  // point of day one and the first of day two, which belongs to no stage. The losses, 50 and 50,
  // do add up to 100.
  EXPECT_EQ(j["gainMeters"], 250);
  EXPECT_EQ(j["lossMeters"], 100);
  EXPECT_EQ(j["startedAt"], "2024-07-02T06:00:00Z");
  EXPECT_EQ(j["endedAt"], "2024-07-03T01:00:00Z");
  // West, south, east, north. The track runs due north, so west and east are equal.
  EXPECT_EQ(j["bounds"], nlohmann::json::parse("[6.9, 45.9, 6.9, 45.94]"));
  EXPECT_EQ(j["hrAvg"], 120);
  EXPECT_EQ(j["hrMax"], 140);
  EXPECT_TRUE(j["cadenceAvg"].is_null());
  EXPECT_TRUE(j["powerMax"].is_null());

  ASSERT_EQ(j["stages"].size(), 2u);
  const auto& day1 = j["stages"][0];
  EXPECT_EQ(day1["index"], 1);
  EXPECT_EQ(day1["startIdx"], 0);
  // The end index is included: points 0 to 2 are three points with two gaps, which gives the 2 *
  // 1111.95 m below. The next stage starts at 3.
  EXPECT_EQ(day1["endIdx"], 2);
  EXPECT_EQ(day1["startTime"], "2024-07-02T06:00:00Z");
  EXPECT_EQ(day1["endTime"], "2024-07-02T10:00:00.250Z");
  // Four hours are 14400 s, and the quarter second of the end time is kept. Times on a whole
  // second are printed without a fraction.
  EXPECT_EQ(day1["durationSeconds"], 14400.25);
  EXPECT_EQ(day1["gainMeters"], 100);
  EXPECT_EQ(day1["lossMeters"], 50);
  EXPECT_NEAR(day1["distanceMeters"].template get<double>(), 2 * 1111.95, 0.01);
  EXPECT_EQ(day1["startCoord"], nlohmann::json::parse("[6.9, 45.9]"));
  EXPECT_EQ(day1["endCoord"], nlohmann::json::parse("[6.9, 45.92]"));
  EXPECT_EQ(j["stages"][1]["startIdx"], 3);
  EXPECT_EQ(j["stages"][1]["gainMeters"], 0);
  EXPECT_EQ(j["stages"][1]["lossMeters"], 50);

  ASSERT_EQ(j["waypoints"].size(), 2u);
  EXPECT_EQ(j["waypoints"][0]["name"], "Refuge & bar");
  EXPECT_EQ(j["waypoints"][0]["position"], nlohmann::json::parse("[6.9, 45.9, 2100]"));
  EXPECT_EQ(j["waypoints"][0]["elevation"], 2100);
  // A waypoint without a name or height is still listed here with nulls, while the gpx command
  // leaves nameless ones out.
  EXPECT_TRUE(j["waypoints"][1]["name"].is_null());
  EXPECT_TRUE(j["waypoints"][1]["elevation"].is_null());

  const auto k = nlohmann::json::parse(l[1]);
  EXPECT_EQ(k["name"], "Ridge line");
  EXPECT_EQ(k["pointCount"], 3);
  for (const char* key : {"durationSeconds", "minElevation", "maxElevation", "startedAt", "endedAt", "stages",
                          "hrAvg", "hrMax", "cadenceAvg", "powerAvg", "powerMax"}) {
    EXPECT_TRUE(k[key].is_null()) << key;
  }
  // Without heights the gain is 0, not null, and a file without waypoints gives an empty list. The
  // stages, in contrast, are null when there are no times.
  EXPECT_EQ(k["gainMeters"], 0);
  EXPECT_EQ(k["waypoints"], nlohmann::json::array());
}

// Values outside what a track can have are dropped one by one: all three points still count, and
// the height range comes from what is left. A waypoint with such a height stays but loses the
// height.
TEST(CliInfo, HeightsAndReadingsNoTrackCanHaveAreLeftOut) {
  const CliRun r = runCli({"info", kFixtures + "impossible_heights.gpx"});
  EXPECT_EQ(r.status, kExitOk);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["pointCount"], 3);
  EXPECT_EQ(j["minElevation"], 0);
  EXPECT_EQ(j["maxElevation"], 0);
  EXPECT_EQ(j["gainMeters"], 0);
  EXPECT_EQ(j["lossMeters"], 0);
  EXPECT_TRUE(j["hrAvg"].is_null());
  EXPECT_TRUE(j["waypoints"][0]["elevation"].is_null());
}

// The good file stands between two bad ones and must still be printed. The errors keep the order
// of the arguments, and a single failure is enough for the failing status.
TEST(CliInfo, UnreadableFilesAreReportedAfterTheOthersAreHandled) {
  const std::string missing = kFixtures + "does_not_exist.gpx";
  const std::string broken = kFixtures + "broken.gpx";
  const CliRun r = runCli({"info", missing, kFixtures + "two_days.gpx", broken});
  EXPECT_EQ(r.status, kExitFailure);
  const auto out = lines(r.out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(out[0])["name"], "Two days");
  const auto err = lines(r.err);
  ASSERT_EQ(err.size(), 2u);
  EXPECT_TRUE(err[0].starts_with(missing + ": ")) << err[0];
  EXPECT_EQ(err[1], broken + ": Invalid file (malformed XML)");
}

TEST(CliGpx, WritesTheTrackAndNamedWaypointsUnderTheFileBaseName) {
  const CliRun r = runCli({"gpx", kFixtures + "two_days.gpx"});
  EXPECT_EQ(r.status, kExitOk);
  EXPECT_EQ(r.err, "");
  // The name comes from the file, not from the track inside it, which is called "Two days".
  EXPECT_NE(r.out.find("    <name>two_days</name>\n"), std::string::npos);
  EXPECT_NE(
      r.out.find("  <wpt lat=\"45.900000\" lon=\"6.900000\"><ele>2100.0</ele><name>Refuge &amp; bar</name>"
                 "<desc>Open &lt;June&gt; to September</desc></wpt>\n"),
      std::string::npos);
  EXPECT_EQ(r.out.find("no name"), std::string::npos) << "waypoints without a name are left out";
  EXPECT_EQ(r.out.find("<time>"), std::string::npos);
  // Searching for the end of the tag finds a heart rate element whatever namespace prefix it has.
  EXPECT_EQ(r.out.find("hr>"), std::string::npos);

  // Read back: the same points, the base name and the named waypoint.
  const TrackReadResult back = readTrackText(r.out, "two_days.gpx");
  const TrackFileResult original = readTrackFile(kFixtures + "two_days.gpx");
  EXPECT_EQ(back.track.name, "two_days");
  // Compared exactly, so the fixture's coordinates must survive being printed with a fixed number
  // of decimals and read back.
  EXPECT_EQ(back.track.coordinates, original.track.coordinates);
  ASSERT_EQ(back.waypoints.size(), 1u);
  EXPECT_EQ(back.waypoints[0].name, "Refuge & bar");
  EXPECT_EQ(back.waypoints[0].description, "Open <June> to September");
  EXPECT_EQ(back.waypoints[0].ele, 2100.0);
}

TEST(CliGpx, KmlBaseNameAndFailure) {
  const CliRun kml = runCli({"gpx", kFixtures + "no_times.kml"});
  EXPECT_EQ(kml.status, kExitOk);
  EXPECT_NE(kml.out.find("    <name>no_times</name>\n"), std::string::npos);

  const CliRun broken = runCli({"gpx", kFixtures + "broken.gpx"});
  EXPECT_EQ(broken.status, kExitFailure);
  // Nothing may be printed before the file has been read, or a redirected output would hold half a
  // document.
  EXPECT_EQ(broken.out, "");
  EXPECT_EQ(broken.err, kFixtures + "broken.gpx: Invalid file (malformed XML)\n");
}

TEST(CliShareDecode, PrintsTheTextOrFails) {
  const std::string text = "<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>\n";
  const std::string link = "https://crestova.example/#g=" + codec::encodeBase64Url(codec::gzip(text));
  const CliRun ok = runCli({"share-decode", link});
  EXPECT_EQ(ok.status, kExitOk);
  EXPECT_EQ(ok.out, text);
  EXPECT_EQ(ok.err, "");

  // Each link fails at a later step: no "#g=" part, characters outside the base64 alphabet, and
  // valid base64 whose bytes are not gzip.
  for (const std::string& bad :
       {std::string("#x=1"), std::string("#g=@@@@"), "#g=" + codec::encodeBase64Url("plain, not gzip")}) {
    const CliRun r = runCli({"share-decode", bad});
    EXPECT_EQ(r.status, kExitFailure) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_TRUE(r.err.starts_with("crestova-cli: share-decode: ")) << r.err;
  }
}

// Covers a missing command, an unknown one, too few or too many arguments, and an unknown option.
// The usage text is searched for, not compared, so a message may stand next to it.
TEST(CliUsage, ErrorsGoToStandardErrorWithStatusTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"info"},
      {"gpx"},
      {"gpx", "a.gpx", "b.gpx"},
      {"share-decode"},
      {"share-decode", "#g=a", "#g=b"},
      {"info", "--verbose", "a.gpx"},
  };
  for (const auto& args : cases) {
    const CliRun r = runCli(args);
    EXPECT_EQ(r.status, kExitFailure) << ::testing::PrintToString(args);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(usageText()), std::string::npos);
  }
}

TEST(CliUsage, HelpGoesToStandardOutput) {
  // In the last case info has no file, which alone would be an error; the help option wins.
  for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"info", "--help"}}) {
    const CliRun r = runCli(args);
    EXPECT_EQ(r.status, kExitOk);
    EXPECT_EQ(r.out, usageText());
    EXPECT_EQ(r.err, "");
  }
}

// After the double dash, --help is a file name. No such file exists, so the run fails with that
// name in front of the message and prints no help.
TEST(CliUsage, DoubleDashEndsOptions) {
  const CliRun r = runCli({"info", "--", "--help"});
  EXPECT_EQ(r.status, kExitFailure);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("--help: ")) << "taken as a file name";
}

TEST(CliOutput, AFailedWriteIsNotSuccess) {
  std::ostringstream out, err;
  // With the bad bit set, every write to the stream fails from the start. The file itself is
  // readable, so the status can only come from the output.
  out.setstate(std::ios::badbit);
  EXPECT_EQ(run({"gpx", kFixtures + "two_days.gpx"}, out, err), kExitFailure);
  EXPECT_EQ(err.str(), "crestova-cli: cannot write to standard output\n");
}

}  // namespace
}  // namespace crestova::cli
