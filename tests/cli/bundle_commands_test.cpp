// The bundle commands against bundles written by the real writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "support/scratch_folder.h"
#include "track/bundle.h"
#include "track/share_link.h"

namespace crestova::cli {
namespace {

namespace fs = std::filesystem;

// Ends with a slash, so a file name can be appended directly.
const std::string kFixtures = CRESTOVA_SOURCE_DIR "/tests/fixtures/cli/";

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// 40 x 30 pixels as a PNG header declares them.
const std::string kPngImage = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x28\0\0\0\x1e", 24) + "rest";

class BundleCommands : public testing::Test {
 protected:
  void SetUp() override { folder_ = scratch_.path(); }

  // Builds a bundle that exercises the awkward cases: p1 and p2 share a file name, and p3 has a
  // name that climbs out of the folder. Only p1 has a time and a caption. Photos and flags are
  // passed by address, so both vectors must live until writeBundle returns.
  fs::path writeBundleFile(const std::string& trackText, const std::string& name) {
    std::vector<BundlePhoto> photos(3);
    // The time is in milliseconds since 1970: 1719900000000 is 2024-07-02T06:00:00Z, the value
    // bundle-info prints.
    photos[0] = {"p1", 6.9, 45.91, 1719900000000, "summit.jpg", std::string("Top")};
    photos[1] = {"p2", 6.91, 45.92, std::nullopt, "summit.jpg", std::nullopt};
    photos[2] = {"p3", 6.92, 45.93, std::nullopt, "../../escape.png", std::nullopt};
    std::vector<BundleFlag> flags{{"f-1", 6.95, 45.95, "Water", "spring", "2024-07-02T06:00:00Z"}};
    BundleWriteInput in;
    in.trackText = trackText;
    in.trackName = name;
    in.photos = &photos;
    // The bytes carry the photo's id, so an extracted file shows which photo it came from. Only p3
    // gets bytes with a readable image header.
    in.readImage = [](const BundlePhoto& p) -> std::optional<BundleImage> {
      return BundleImage{p.id == "p3" ? kPngImage : "jpeg-bytes-of-" + p.id,
                         p.id == "p3" ? "image/png" : "image/jpeg"};
    };
    in.flags = &flags;
    in.display.showGradient = false;
    in.display.visiblePoiKinds = std::vector<std::string>{"hut", "peak"};
    in.departure = "2024-07-02T06:30";
    in.speedKmh = 4.5;
    const fs::path file = folder_ / "b.csb";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(file, std::ios::binary) << writeBundle(in);
    return file;
  }

  // The cli:: prefix is needed because this method hides the function of the same name. Both texts
  // are replaced on each call, so a test must check them before it runs the next command.
  int run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = cli::run(args, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  testing_support::ScratchFolder scratch_;
  fs::path folder_;
  std::string out_, err_;
};

TEST_F(BundleCommands, InfoSummarisesUnderTheBundlesOwnFieldNames) {
  const fs::path file = writeBundleFile(slurp(kFixtures + "two_days.gpx"), "Two days");
  ASSERT_EQ(run({"bundle-info", file.string()}), kExitOk) << err_;
  const auto j = nlohmann::ordered_json::parse(out_);
  EXPECT_EQ(j["trackName"], "Two days");
  EXPECT_EQ(j["pointCount"], 5);
  // Five points make four gaps of 0.01 degrees of latitude, each about 1111.95 m, so about 4447.8
  // m in all.
  EXPECT_NEAR(j["distanceMeters"].get<double>(), 4 * 1111.95, 0.01);
  ASSERT_EQ(j["photos"].size(), 3u);
  EXPECT_EQ(j["photos"][0]["id"], "p1");
  EXPECT_EQ(j["photos"][0]["takenAt"], "2024-07-02T06:00:00.000Z");
  EXPECT_EQ(j["photos"][0]["caption"], "Top");
  EXPECT_TRUE(j["photos"][0]["width"].is_null()) << "bytes that are no image have no size";
  EXPECT_TRUE(j["photos"][1]["takenAt"].is_null());
  // The size comes from the image bytes, since the bundle input names none.
  EXPECT_EQ(j["photos"][2]["width"], 40);
  EXPECT_EQ(j["photos"][2]["height"], 30);
  EXPECT_EQ(j["photos"][2]["lat"], 45.93);
  EXPECT_FALSE(j["photos"][0].contains("dataUrl"));
  ASSERT_EQ(j["flags"].size(), 1u);
  EXPECT_EQ(j["flags"][0]["title"], "Water");
  // Only the two display settings that were set may appear; the others are not filled in with
  // defaults.
  EXPECT_EQ(j["display"],
            nlohmann::ordered_json::parse(R"({"showGradient":false,"visiblePoiKinds":["hut","peak"]})"));
  EXPECT_EQ(j["departure"], "2024-07-02T06:30");
  EXPECT_EQ(j["speedKmh"], 4.5);
}

// The slash in the track name would name a subfolder, so it becomes a hyphen, while the colon
// stays.
TEST_F(BundleCommands, ExtractWritesTheTrackAndEveryImageInsideTheFolder) {
  const std::string kml = slurp(kFixtures + "no_times.kml");
  const fs::path file = writeBundleFile(kml, "Mont Blanc: jour 1/3");
  const fs::path out = folder_ / "out";
  ASSERT_EQ(run({"bundle-extract", file.string(), out.string()}), kExitOk) << err_;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(out)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // One track and three images. As the listing covers only this folder, the count also shows that
  // p3 was written here despite its name.
  ASSERT_EQ(names.size(), 4u);
  // The KML text is written as KML; same-named photos stay two files; no name leaves the folder.
  EXPECT_EQ(slurp(out / "Mont Blanc: jour 1-3.kml"), kml) << testing::PrintToString(names);
  EXPECT_EQ(slurp(out / "summit.jpg"), "jpeg-bytes-of-p1");
  EXPECT_EQ(slurp(out / "summit-2.jpg"), "jpeg-bytes-of-p2");
  EXPECT_FALSE(fs::exists(folder_ / "escape.png"));
  // One line is printed for each file written.
  EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 4);
}

// The long name is 251 + 4 = 255 bytes, a common limit for one file name. Adding "-2" would make
// 257, so the stem is cut to 249: 249 + 2 + 4 = 255. The third name begins with a right-to-left
// override, which would display "gpj.exe" as "exe.jpg"; the character is dropped.
TEST_F(BundleCommands, ExtractedNamesFitAndHideNoDirection) {
  const std::string longest = std::string(251, 'p') + ".jpg";
  std::vector<BundlePhoto> photos{{"p1", 6.9, 45.9, std::nullopt, longest, std::nullopt},
                                  {"p2", 6.9, 45.9, std::nullopt, longest, std::nullopt},
                                  {"p3", 6.9, 45.9, std::nullopt, "\u202Egpj.exe", std::nullopt}};
  BundleWriteInput in;
  const std::string track = slurp(kFixtures + "two_days.gpx");
  in.trackText = track;
  in.trackName = "Names";
  in.photos = &photos;
  in.readImage = [](const BundlePhoto& p) -> std::optional<BundleImage> {
    return BundleImage{p.id, "image/jpeg"};
  };
  const fs::path file = folder_ / "names.csb";
  std::ofstream(file, std::ios::binary) << writeBundle(in);
  const fs::path out = folder_ / "out";
  ASSERT_EQ(run({"bundle-extract", file.string(), out.string()}), kExitOk) << err_;
  EXPECT_EQ(slurp(out / longest), "p1");
  EXPECT_EQ(slurp(out / (std::string(249, 'p') + "-2.jpg")), "p2");
  EXPECT_EQ(slurp(out / "gpj.exe"), "p3");
}

TEST_F(BundleCommands, FailuresPrintTheReadersMessageWithStatusTwo) {
  const fs::path bad = folder_ / "bad.csb";
  std::ofstream(bad) << R"({"version": 2, "gpx": "<gpx></gpx>........"})";
  const fs::path noTrack = writeBundleFile("<gpx version=\"1.1\"></gpx>", "Empty");
  const fs::path deep = folder_ / "deep.csb";
  // A parser that recurses once per bracket could run out of stack on 30000 levels, so the depth
  // has to be refused with a message.
  std::ofstream(deep) << "{\"version\": " + std::string(30000, '[') + std::string(30000, ']') + "}";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {{"bundle-info", bad.string()}, "Unsupported bundle version: 2"},
           {{"bundle-info", deep.string()}, "Bundle file is nested too deeply"},
           {{"bundle-extract", deep.string(), (folder_ / "x").string()}, "Bundle file is nested too deeply"},
           {{"bundle-extract", bad.string(), (folder_ / "x").string()}, "Unsupported bundle version: 2"},
           {{"bundle-info", (folder_ / "missing.csb").string()}, "cannot read"},
           {{"bundle-info", noTrack.string()}, "No track found in the file"},
           {{"share-encode", kFixtures + "broken.gpx"}, "Invalid file (malformed XML)"},
       }) {
    EXPECT_EQ(run(c.args), kExitFailure) << c.args[0];
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
  }
  // Both failing extracts named this folder, so it shows that the bundle is read before anything
  // is created.
  EXPECT_FALSE(fs::exists(folder_ / "x"));
}

TEST_F(BundleCommands, ShareEncodeGivesALinkThatDecodesToTheFile) {
  const std::string text = slurp(kFixtures + "two_days.gpx");
  ASSERT_EQ(run({"share-encode", kFixtures + "two_days.gpx"}), kExitOk) << err_;
  ASSERT_TRUE(out_.starts_with("#g=")) << out_;
  ASSERT_EQ(out_.back(), '\n');
  const std::string fragment = out_.substr(0, out_.size() - 1);
  // The search starts at 3 to skip the "#g=" prefix, whose own equals sign would otherwise match.
  EXPECT_EQ(fragment.find_first_of("+/=", 3), std::string::npos) << "URL-safe, no padding";
  EXPECT_EQ(readShareLink("https://crestova.app/" + fragment), text);
  // The bare fragment is accepted as well as the full link, and the output must equal the file
  // with no newline added.
  ASSERT_EQ(run({"share-decode", fragment}), kExitOk);
  EXPECT_EQ(out_, text);
}

}  // namespace
}  // namespace crestova::cli
