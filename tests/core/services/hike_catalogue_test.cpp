/*
 * Checks how the library manifest is read and how its hikes are looked up, filtered and labelled.
 * The tests parse a small JSON text into a LibraryManifest and pass it to the filter and label
 * functions; filterHikes answers with indices into its hikes. A text of the wrong shape throws,
 * whereas a bad entry or figure inside a good text is dropped on its own. Tests that compare
 * translated text set the language first, because messages, labels and units depend on it.
 */
#include "services/hike_catalogue.h"

#include <gtest/gtest.h>

#include "i18n/formats.h"
#include "i18n/translate.h"

namespace crestova {
namespace {

// Three usable hikes and two that must go: one with an empty id, one that is not an object. The
// tests below lean on the details: Italy has no hike, "difficile" has no label, the Eifelsteig
// belongs to DE although its id begins with "it", and PYRENEES is written without accents.
const char* kManifest = R"({
  "generatedAt": "2026-01-01T00:00:00Z",
  "countries": [
    {"code": "DE", "name": "Germany", "flag": "🇩🇪"},
    {"code": "ES", "name": "Spain", "flag": "🇪🇸"},
    {"code": "FR", "name": "France", "flag": "🇫🇷"},
    {"code": "IT", "name": "Italy", "flag": "🇮🇹"}
  ],
  "difficulties": {"facile": "Facile", "modere": "Modéré"},
  "hikes": [
    {"id": "gr10", "name": "GR 10", "country": "FR", "region": "Pyrénées", "difficulty": "modere",
     "daysTypical": 50, "description": "Coast to coast", "source": "local", "file": "library/gr10.gpx",
     "distanceMeters": 866000, "elevationGainMeters": 48000},
    {"id": "te-ordesa", "name": "Ordesa", "country": "ES", "region": "Huesca", "difficulty": "difficile",
     "daysTypical": 1, "description": "Canyon walk in the central PYRENEES", "source": "traileasy",
     "slug": "ordesa", "sourceUrl": "https://traileasy.app/t/ordesa", "distanceMeters": 17000},
    {"id": "it-eifel", "name": "Eifelsteig", "country": "DE", "region": "Eifel", "difficulty": "facile",
     "daysTypical": 14, "description": "", "source": "local", "file": "library/x/eifel.gpx",
     "osmRelation": 123, "distanceMeters": 313000, "elevationGainMeters": null},
    {"id": "", "name": "no id", "source": "local"},
    "not an object"
  ]
})";

TEST(HikeCatalogue, ReadsEntriesAndLeavesOutIncompleteOnes) {
  const LibraryManifest m = parseLibraryManifest(kManifest);
  // A wrong count stops the test here, since the lines below index up to 2.
  ASSERT_EQ(m.hikes.size(), 3u);
  EXPECT_EQ(m.hikes[1].slug, "ordesa");
  EXPECT_EQ(m.hikes[0].file, "library/gr10.gpx");
  EXPECT_EQ(m.hikes[2].osmRelation, 123);
  // A JSON null counts as no value, not as a gain of 0.
  EXPECT_FALSE(m.hikes[2].elevationGainMeters.has_value());
  EXPECT_EQ(m.hikes[0].daysTypical, 50);
  EXPECT_EQ(difficultyLabel(m, "modere"), "Modéré");
  EXPECT_EQ(difficultyLabel(m, "difficile"), "difficile");  // no label: the key itself
  EXPECT_EQ(countryFlag(m, "FR"), "🇫🇷");
  EXPECT_EQ(countryFlag(m, "ZZ"), "");
}

// An impossible distance becomes 0 and an impossible gain becomes no value, while the hike itself
// stays in the list. 1e308 is still a finite double, so a check for infinity alone would let it
// through; 4300000 m and 150000 m are large but accepted.
TEST(HikeCatalogue, FiguresNoHikeCanHaveCountAsMissing) {
  const LibraryManifest m = parseLibraryManifest(R"({"hikes": [
    {"id": "a", "name": "A", "source": "local", "distanceMeters": 1e308, "elevationGainMeters": 1e308},
    {"id": "b", "name": "B", "source": "local", "distanceMeters": -5, "elevationGainMeters": -1},
    {"id": "c", "name": "C", "source": "local", "distanceMeters": 4300000, "elevationGainMeters": 150000}]})");
  ASSERT_EQ(m.hikes.size(), 3u);
  for (int i : {0, 1}) {
    EXPECT_EQ(m.hikes[i].distanceMeters, 0) << m.hikes[i].id;
    EXPECT_FALSE(m.hikes[i].elevationGainMeters) << m.hikes[i].id;
  }
  EXPECT_EQ(m.hikes[2].distanceMeters, 4300000);
  EXPECT_EQ(m.hikes[2].elevationGainMeters, 150000);
}

TEST(HikeCatalogue, RejectsTextThatIsNoManifest) {
  i18n::setCurrentLanguage("en");
  struct Case {
    const char* name;
    const char* text;
  };
  // The cases run from text that does not parse to valid JSON of the wrong shape. A missing
  // "hikes" member is as fatal as one that is not a list.
  for (const Case& c : {Case{"not json", "{\"hikes\": ["}, Case{"array", "[]"}, Case{"no hikes", "{}"},
                        Case{"hikes not a list", "{\"hikes\": {}}"}, Case{"empty", ""}}) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(parseLibraryManifest(c.text), ManifestError);
  }
  try {
    parseLibraryManifest("{\"countries\": []}");
  } catch (const ManifestError& e) {
    EXPECT_EQ(std::string(e.what()), i18n::translate("error.library_bad_manifest"));
  }
}

TEST(HikeCatalogue, SearchIsCaseInsensitiveTrimmedAndCoversRegionAndDescription) {
  const LibraryManifest m = parseLibraryManifest(kManifest);
  // "pyr" is in GR 10's region (Pyrénées) and in Ordesa's description only.
  EXPECT_EQ(filterHikes(m, "", normalizeSearch("  PYR ")), (std::vector<std::size_t>{0, 1}));
  // Case is folded but accents count: "pyrénées" finds the region of hike 0 and misses PYRENEES in
  // the description of hike 1.
  EXPECT_EQ(filterHikes(m, "", normalizeSearch("pyrénées")), (std::vector<std::size_t>{0}));
  // Folding has to reach beyond ASCII, since É must match é here.
  EXPECT_EQ(filterHikes(m, "", normalizeSearch("PYRÉNÉES")), (std::vector<std::size_t>{0}));
  EXPECT_EQ(filterHikes(m, "", ""), (std::vector<std::size_t>{0, 1, 2}));
  // The text of one field does not run into the next.
  EXPECT_TRUE(filterHikes(m, "", normalizeSearch("eifelsteig eifel")).empty());
}

TEST(HikeCatalogue, CountryFilterWinsOverMatchesElsewhere) {
  const LibraryManifest m = parseLibraryManifest(kManifest);
  // Country and search text must both match: "canyon" is found in hike 1, which is in ES, so FR
  // leaves nothing.
  EXPECT_TRUE(filterHikes(m, "FR", normalizeSearch("canyon")).empty());
  EXPECT_EQ(filterHikes(m, "ES", normalizeSearch("canyon")), (std::vector<std::size_t>{1}));
  EXPECT_EQ(filterHikes(m, "DE", ""), (std::vector<std::size_t>{2}));
}

TEST(HikeCatalogue, CountryOptionsSkipCountriesWithoutHikes) {
  i18n::setCurrentLanguage("en");
  const auto options = countryOptions(parseLibraryManifest(kManifest));
  ASSERT_EQ(options.size(), 4u);  // all + DE, ES, FR; Italy has none
  EXPECT_EQ(options[0].code, "");
  // Three, not five: the count covers the hikes that the parser kept.
  EXPECT_EQ(options[0].label, "🌍 All countries (3)");
  EXPECT_EQ(options[1].label, "🇩🇪  Germany (1)");
  EXPECT_EQ(options[3].code, "FR");
}

TEST(HikeCatalogue, CardFiguresFollowTheDisplayFormats) {
  i18n::setCurrentLanguage("en");
  // 9960 m is below 10 km and keeps its decimal even though it rounds to 10.0, while 10400 m is
  // shown without one. Days turn into weeks at 30 (30 / 7 is about 4.3, shown as 4), and 400 days
  // are given in months.
  EXPECT_EQ(i18n::formatKm(9960), "10.0 km");
  EXPECT_EQ(i18n::formatKm(10400), "10 km");
  EXPECT_EQ(i18n::formatTypicalDays(29), "29 days");
  EXPECT_EQ(i18n::formatTypicalDays(30), "~4 weeks");
  EXPECT_EQ(i18n::formatTypicalDays(400), "~13 months");
}

}  // namespace
}  // namespace crestova
