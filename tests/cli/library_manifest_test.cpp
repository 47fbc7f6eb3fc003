#include "cli/library_manifest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli.h"
#include "support/scratch_folder.h"

namespace crestova::cli {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

const fs::path kFixture = CRESTOVA_SOURCE_DIR "/tests/fixtures/library";
const fs::path kShipped = CRESTOVA_SOURCE_DIR "/data/library";

TEST(LibraryManifest, FiguresComeFromTheTracksAndTextsFromTheMetadata) {
  const ordered_json m = buildLibraryManifest(kFixture, "2026-01-01T00:00:00Z");
  EXPECT_EQ(m["generatedAt"], "2026-01-01T00:00:00Z");
  ASSERT_EQ(m["hikes"].size(), 4u);
  // Grouped by country: ES, FR, FR, XX.
  EXPECT_EQ(m["hikes"][0]["id"], "te-ordesa");
  EXPECT_EQ(m["hikes"][0]["source"], "traileasy");
  const ordered_json& col = m["hikes"][1];
  EXPECT_EQ(col["name"], "Col & Lac");
  EXPECT_EQ(col["region"], "Alps");  // the folder below the collection
  EXPECT_EQ(col["file"], "library/coll/Alps/Col.gpx");
  EXPECT_EQ(col["description"], "Two passes");
  EXPECT_EQ(col["pointCount"], 3);
  EXPECT_NEAR(col["distanceMeters"].get<double>(), 2223.9, 0.1);
  EXPECT_EQ(col["elevationGainMeters"], 400);
  EXPECT_EQ(col["elevationLossMeters"], 200);
  EXPECT_EQ(col["difficulty"], "facile");  // 2.2 km + 4 = 6.2 effort km
  EXPECT_EQ(col["daysTypical"], 1);
  EXPECT_EQ(col["bounds"], ordered_json({6.0, 45.0, 6.0, 45.02}));
  // Same name: the id takes a stable suffix; metadata overrides the computed texts.
  const ordered_json& copy = m["hikes"][2];
  EXPECT_EQ(copy["region"], "Vanoise");
  EXPECT_EQ(copy["daysTypical"], 3);
  EXPECT_EQ(copy["difficulty"], "difficile");
  // Files are taken in path order: "Col-copy.gpx" before "Col.gpx".
  EXPECT_EQ(copy["id"], "c-col-lac");
  EXPECT_TRUE(col["id"].get<std::string>().rfind("c-col-lac-", 0) == 0);
  EXPECT_EQ(col["id"].get<std::string>().size(), std::string("c-col-lac-").size() + 6);
  // No metadata, no track name: the file's stem, the "other countries" code.
  EXPECT_EQ(m["hikes"][3]["name"], "Plain");
  EXPECT_EQ(m["hikes"][3]["country"], "XX");
  EXPECT_EQ(m["hikes"][3]["id"], "lib-plain");
  // Without elevations there is no climb to tell.
  EXPECT_FALSE(m["hikes"][3].contains("elevationGainMeters"));
  EXPECT_TRUE(m["hikes"][3]["elevationLossMeters"].is_null());
  // Countries sorted by name, each with its flag.
  ASSERT_EQ(m["countries"].size(), 3u);
  EXPECT_EQ(m["countries"][0]["name"], "France");
  EXPECT_EQ(m["countries"][0]["flag"], "🇫🇷");
  EXPECT_EQ(m["countries"][1]["code"], "ES");
  EXPECT_EQ(m["countries"][2]["code"], "XX");  // no name given: the code
  EXPECT_EQ(m["countries"][2]["flag"], "🌍");
}

TEST(LibraryManifest, EffortGivesDaysAndDifficulty) {
  struct Case {
    double km, gain;
    const char* difficulty;
    int days;
  };
  for (const Case& c : {Case{8, 100, "facile", 1}, Case{15, 300, "modere", 1}, Case{20, 500, "difficile", 1},
                        Case{15, 1500, "tres-difficile", 1}, Case{220, 1500, "difficile", 10},
                        Case{37, 0, "modere", 2}, Case{36, 0, "tres-difficile", 1}}) {
    const Effort e = effortOf(c.km * 1000, c.gain);
    EXPECT_EQ(e.difficulty, c.difficulty) << c.km << " km, " << c.gain << " m";
    EXPECT_EQ(e.daysTypical, c.days) << c.km << " km, " << c.gain << " m";
  }
}

TEST(LibraryManifest, SlugsAreLowerCaseAsciiWords) {
  EXPECT_EQ(slugOf("Pfälzer Höhenweg 2"), "pfalzer-hohenweg-2");
  EXPECT_EQ(slugOf("  R8-Reichelsheim–Erz & Stein "), "r8-reichelsheim-erz-stein");
  EXPECT_EQ(slugOf("日本"), "hike");
}

TEST(LibraryManifest, BadInputNamesTheFile) {
  const testing_support::ScratchFolder scratch;
  const fs::path& dir = scratch.path();
  std::ofstream(dir / "broken.gpx") << "<gpx><trk>";
  EXPECT_THROW(buildLibraryManifest(dir, "x"), CatalogueError);
  fs::remove(dir / "broken.gpx");
  std::ofstream(dir / "catalogue.json") << "[1]";
  EXPECT_THROW(buildLibraryManifest(dir, "x"), CatalogueError);
  std::ofstream(dir / "catalogue.json")
      << "{\"x\":" + std::string(30000, '[') + std::string(30000, ']') + "}";
  try {
    buildLibraryManifest(dir, "x");
    ADD_FAILURE() << "a catalogue nested 30,000 deep was read";
  } catch (const CatalogueError& e) {
    EXPECT_EQ(e.what(), (dir / "catalogue.json").string() + ": JSON nested deeper than 128 levels");
  }
  EXPECT_THROW(buildLibraryManifest(dir / "missing", "x"), CatalogueError);
}

// A trail API hike with a saved answer: figures from the track the answer makes (haversine length,
// climb from the interpolated profile), effort derived, texts as written, the answer's name not kept.
TEST(LibraryManifest, ATrailApiHikeTakesItsFiguresFromItsSavedAnswer) {
  const testing_support::ScratchFolder scratch;
  const fs::path& dir = scratch.path();
  fs::create_directories(dir / "answers");
  // 0.01 degree of latitude per step: 1111.95 m each; the profile climbs 100 m, then 60 m more.
  std::ofstream(dir / "answers" / "climb.json")
      << R"({"trailName":"Climb","route":{"coordinates":[[6,45],[6,45.01],[6,45.02]]},)"
      << R"("elevationProfile":[{"cumulativeDistance":0,"elevation":1000},)"
      << R"({"cumulativeDistance":1111.95,"elevation":1100},{"cumulativeDistance":2223.9,"elevation":1160}]})";
  std::ofstream(dir / "answers" / "empty.json") << R"({"route":{"coordinates":[]}})";
  std::ofstream(dir / "catalogue.json")
      << R"({"traileasy":[{"slug":"climb","name":"Climb & Co","country":"FR","region":"Alps",)"
      << R"("description":"Up","answer":"answers/climb.json"}]})";
  const ordered_json m = buildLibraryManifest(dir, "x");
  ASSERT_EQ(m["hikes"].size(), 1u);
  const ordered_json& hike = m["hikes"][0];
  EXPECT_EQ(hike["id"], "te-climb");
  EXPECT_EQ(hike["source"], "traileasy");
  EXPECT_EQ(hike["name"], "Climb & Co");
  EXPECT_EQ(hike["region"], "Alps");
  EXPECT_FALSE(hike.contains("answer"));
  EXPECT_FALSE(hike.contains("file"));
  EXPECT_EQ(hike["pointCount"], 3);
  EXPECT_NEAR(hike["distanceMeters"].get<double>(), 2223.9, 0.1);
  EXPECT_EQ(hike["elevationGainMeters"], 160);
  EXPECT_EQ(hike["elevationLossMeters"], 0);
  EXPECT_EQ(hike["difficulty"], "facile");  // 2.2 km + 1.6 effort km
  EXPECT_EQ(hike["daysTypical"], 1);
  EXPECT_EQ(hike["bounds"], ordered_json({6.0, 45.0, 6.0, 45.02}));

  // An answer without coordinates, or a missing answer file, names the file.
  for (const char* answer : {"answers/empty.json", "answers/missing.json"}) {
    SCOPED_TRACE(answer);
    std::ofstream(dir / "catalogue.json")
        << R"({"traileasy":[{"slug":"e","name":"E","answer":")" << answer << R"("}]})";
    try {
      buildLibraryManifest(dir, "x");
      ADD_FAILURE() << "no error";
    } catch (const CatalogueError& e) {
      EXPECT_NE(std::string(e.what()).find(answer), std::string::npos) << e.what();
    }
  }
  fs::remove_all(dir);
}

// The catalogue shipped with the application is what the tool makes of its folder today.
TEST(LibraryManifest, TheShippedCatalogueIsCurrent) {
  std::ifstream in(kShipped / "manifest.json");
  ASSERT_TRUE(in) << "data/library/manifest.json is missing";
  std::stringstream text;
  text << in.rdbuf();
  ordered_json shipped = ordered_json::parse(text.str());
  ordered_json fresh = buildLibraryManifest(kShipped, shipped["generatedAt"].get<std::string>());
  EXPECT_EQ(shipped, fresh) << "run: crestova-cli library-manifest data/library";
  EXPECT_EQ(shipped["hikes"].size(), 68u);
  EXPECT_TRUE(fs::exists(kShipped / "gpstools" / "LICENSE"));
}

// The demo's trail API hikes, likewise, with their figures from the saved answers.
TEST(LibraryManifest, TheDemoCatalogueIsCurrent) {
  const fs::path demo = CRESTOVA_SOURCE_DIR "/data/demo-library";
  std::ifstream in(demo / "manifest.json");
  ASSERT_TRUE(in) << "data/demo-library/manifest.json is missing";
  std::stringstream text;
  text << in.rdbuf();
  ordered_json committed = ordered_json::parse(text.str());
  EXPECT_EQ(committed, buildLibraryManifest(demo, committed["generatedAt"].get<std::string>()))
      << "run: crestova-cli library-manifest data/demo-library";
  ASSERT_EQ(committed["hikes"].size(), 3u);
  for (const ordered_json& hike : committed["hikes"]) {
    EXPECT_EQ(hike["source"], "traileasy");
    EXPECT_GT(hike["distanceMeters"].get<double>(), 1000.0);
    EXPECT_GT(hike["elevationGainMeters"].get<int>(), 0);
  }
}

TEST(LibraryManifest, TheCommandWritesTheManifestIntoTheFolder) {
  const testing_support::ScratchFolder scratch;
  const fs::path dir = scratch / "library";
  fs::copy(kFixture, dir, fs::copy_options::recursive);
  std::ostringstream out, err;
  EXPECT_EQ(run({"library-manifest", dir.string()}, out, err), kExitOk) << err.str();
  EXPECT_EQ(out.str(), "4 hikes in 3 countries: " + (dir / "manifest.json").string() + "\n");
  std::ifstream written(dir / "manifest.json");
  std::stringstream text;
  text << written.rdbuf();
  EXPECT_EQ(ordered_json::parse(text.str())["hikes"].size(), 4u);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace crestova::cli
