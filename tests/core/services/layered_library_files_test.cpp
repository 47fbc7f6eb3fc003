/*
 * Exercises two library folders that are read as one. LayeredLibraryFiles sits between HikeLibrary
 * and the folders: for the manifest it needs both, and the two texts are joined as layeredManifest
 * does it; for a track file it asks the base alone. The joined text then goes through the usual
 * parser, so a malformed manifest in either folder ends as an error outcome. For a difficulty
 * label or a track that both folders have, the base wins.
 */
#include "services/layered_library_files.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/services/service_fakes.h"
#include "i18n/translate.h"

namespace crestova {
namespace {

using testing_support::FakeHttpClient;
using testing_support::QueuedLibraryFiles;

const char* kBase = R"({"generatedAt": "g", "countries": [
    {"code": "FR", "name": "France", "flag": "F"}, {"code": "XX", "name": "Other countries", "flag": "W"}],
  "difficulties": {"facile": "Facile"},
  "hikes": [{"id": "a", "name": "A", "country": "FR", "source": "local", "file": "library/a.gpx"},
            {"id": "b", "name": "B", "country": "XX", "source": "local", "file": "library/b.gpx"}]})";

// Overlaps the base in part: FR is listed in both and facile has another label, while ES and
// alpine are new. The merge can therefore show both what it adds and what it leaves alone.
const char* kAdded = R"({"countries": [{"code": "ES", "name": "Spain", "flag": "E"},
                                      {"code": "FR", "name": "France", "flag": "F"}],
  "difficulties": {"facile": "Other label", "alpine": "Alpine"},
  "hikes": [{"id": "te-c", "name": "C", "country": "ES", "source": "traileasy", "slug": "c", "difficulty": "alpine"},
            {"id": "te-d", "name": "D", "country": "FR", "source": "traileasy", "slug": "d"}]})";

class LayeredLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { i18n::setCurrentLanguage("en"); }
  // Built from the bottom up: the two folders, the layer over them, then the library that reads
  // through the layer. Members are constructed in the order of declaration, so this order must
  // stay.
  QueuedLibraryFiles base, added;
  LayeredLibraryFiles files{base, added};
  FakeHttpClient http;
  HikeLibrary library{files, http, "http://te.test"};

  // The callback writes into a local vector, so the rounds have to bring the answer before this
  // returns. Several rounds are run because a read may be queued only after another has been
  // answered.
  ManifestOutcome loadManifest() {
    std::vector<ManifestOutcome> outcomes;
    library.loadLibraryManifest([&](const ManifestOutcome& o) { outcomes.push_back(o); });
    // The two folders answer in turn, each later.
    for (int round = 0; round < 4; ++round) {
      base.runAll();
      added.runAll();
    }
    EXPECT_EQ(outcomes.size(), 1u);
    return outcomes.empty() ? ManifestOutcome{} : outcomes.front();
  }
};

TEST_F(LayeredLibraryTest, TheAddedHikesJoinTheirCountriesGroups) {
  base.files["manifest.json"] = kBase;
  added.files["manifest.json"] = kAdded;
  const ManifestOutcome outcome = loadManifest();
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  std::vector<std::string> ids, countries;
  for (const HikeEntry& hike : outcome.value->hikes) ids.push_back(hike.id);
  for (const HikeCountry& country : outcome.value->countries) countries.push_back(country.code);
  // Hikes are grouped in the order of the country codes ES, FR, XX, and within FR the base's hike
  // a comes before te-d. The countries below follow their names instead: France, Other countries,
  // Spain.
  EXPECT_EQ(ids, (std::vector<std::string>{"te-c", "a", "te-d", "b"}));
  // By name, each once.
  EXPECT_EQ(countries, (std::vector<std::string>{"FR", "XX", "ES"}));
  EXPECT_EQ(difficultyLabel(*outcome.value, "facile"), "Facile");  // the base's label stays
  EXPECT_EQ(difficultyLabel(*outcome.value, "alpine"), "Alpine");
  EXPECT_EQ(countryOptions(*outcome.value).front().label, "🌍 All countries (4)");
}

TEST_F(LayeredLibraryTest, TrackFilesComeFromTheBaseFolder) {
  base.files["a.gpx"] = "<gpx>base</gpx>";
  added.files["a.gpx"] = "<gpx>added</gpx>";
  added.files["only-added.gpx"] = "<gpx/>";
  std::vector<LibraryFiles::Result> results;
  for (const char* path : {"a.gpx", "only-added.gpx"}) {
    files.read(path, [&](const LibraryFiles::Result& r) { results.push_back(r); });
  }
  // The base answers both reads, so only-added.gpx is a 404 even though the added folder has it.
  base.runAll();
  added.runAll();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].text.value_or(""), "<gpx>base</gpx>");
  EXPECT_FALSE(results[1].text.has_value());
  EXPECT_EQ(results[1].status, 404);
  EXPECT_TRUE(added.reads.empty());
}

// Either manifest failing fails the reading with its own reason, and the next opening reads again.
TEST_F(LayeredLibraryTest, EitherManifestFailingFailsTheReading) {
  struct Case {
    const char* base;
    const char* added;
    const char* error;  // a part of the message
  };
  // nullptr means that the folder has no manifest. In the last case the added text is valid JSON
  // with a wrong "hikes"; the merge hands such a text on unchanged, so the parser is the one to
  // complain about its format.
  const Case cases[] = {
      {nullptr, kAdded, "Library unavailable (HTTP 404)"},
      {kBase, nullptr, "Library unavailable (HTTP 404)"},
      {"not json", kAdded, "parse error"},
      {kBase, "not json", "parse error"},
      {kBase, R"({"hikes": 3})", "not in the expected format"},
  };
  for (const Case& c : cases) {
    // A std::string must not be built from a null pointer, hence the two checks.
    SCOPED_TRACE(std::string(c.base ? c.base : "(none)").substr(0, 12) + " + " +
                 std::string(c.added ? c.added : "(none)").substr(0, 12));
    // The cases share one fixture; a manifest left over from the case before would fill in for a
    // missing one.
    base.files.clear();
    added.files.clear();
    if (c.base) base.files["manifest.json"] = c.base;
    if (c.added) added.files["manifest.json"] = c.added;
    const ManifestOutcome outcome = loadManifest();
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
  }
  // Five failures have gone before on the same library, so a good result here shows that none of
  // them was kept.
  base.files["manifest.json"] = kBase;
  added.files["manifest.json"] = kAdded;
  EXPECT_TRUE(loadManifest().ok());
}

TEST(LayeredManifest, KeepsTheBaseMembersAndLeavesBadTextAsItIs) {
  const auto merged = nlohmann::json::parse(layeredManifest(kBase, kAdded));
  EXPECT_EQ(merged["generatedAt"], "g");
  EXPECT_EQ(merged["hikes"].size(), 4u);
  // A text that cannot be joined is returned in place of the merge, whichever side it came from,
  // and the parser can then reject it with its own message.
  EXPECT_EQ(layeredManifest("[1]", kAdded), "[1]");
  EXPECT_EQ(layeredManifest(kBase, "{\"hikes\": {}}"), "{\"hikes\": {}}");
  // Nothing added: the same hikes in the same order.
  const auto alone = nlohmann::json::parse(layeredManifest(kBase, R"({"hikes": []})"));
  EXPECT_EQ(alone["hikes"], nlohmann::json::parse(kBase)["hikes"]);
}

}  // namespace
}  // namespace crestova
