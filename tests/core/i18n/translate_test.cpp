/*
 * Covers the path from a system language name to a displayed text: detectLanguage picks a code,
 * setCurrentLanguage stores it for the process, and translate looks a key up in that language,
 * then in English, then shows the key, filling placeholders on the way. Tests that change the
 * stored language use the fixture, which restores English. Fallback, placeholder filling and
 * parsing are also tested alone on small made-up data.
 */
#include "i18n/translate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "i18n/dictionaries.h"

namespace crestova::i18n {
namespace {

// Leaves the process-wide language as every other test expects it.
class TranslateTest : public ::testing::Test {
 protected:
  void TearDown() override { setCurrentLanguage("en"); }
};

TEST(LanguagesTest, ListsTheSixLanguagesInChoiceOrder) {
  const auto& list = languages();
  // Fatal on purpose: a longer list would make the loop read past the end of expected.
  ASSERT_EQ(list.size(), 6u);
  const std::pair<std::string, std::string> expected[] = {{"en", "English"}, {"fr", "Français"},
                                                          {"es", "Español"}, {"pt", "Português"},
                                                          {"de", "Deutsch"}, {"it", "Italiano"}};
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].code, expected[i].first);
    EXPECT_EQ(list[i].name, expected[i].second);
    EXPECT_TRUE(isSupportedLanguage(list[i].code));
  }
  EXPECT_FALSE(isSupportedLanguage("nl"));
  // Codes must match exactly, unlike system names, where detectLanguage accepts "DE-de".
  EXPECT_FALSE(isSupportedLanguage("EN"));
  EXPECT_FALSE(isSupportedLanguage(""));
}

TEST(DetectLanguageTest, TakesTheLanguageOfTheSystemLanguageName) {
  // The part before the first separator has to equal a supported code as a whole, so "frr" and
  // "fra" are not taken for French, and "-fr" has nothing in front of its separator.
  const std::pair<const char*, const char*> cases[] = {
      {"fr-CH", "fr"}, {"pt-BR", "pt"},      {"pt_BR.UTF-8", "pt"}, {"de", "de"},
      {"DE-de", "de"}, {"es_ES@euro", "es"}, {"it_IT.utf8", "it"},  {"en-GB", "en"},
      {"nl-NL", "en"}, {"", "en"},           {"C", "en"},           {"POSIX", "en"},
      {"f", "en"},     {"frr", "en"},        {"fra", "en"},         {"-fr", "en"},
  };
  for (const auto& [system, expected] : cases) {
    EXPECT_EQ(detectLanguage(system), expected) << "system language \"" << system << "\"";
  }
}

TEST(CurrentLanguageTest, IsEnglishUntilSet) {
  // A fresh process: other tests of this program may already have changed the language.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Both conditions are evaluated in the child, before anything there has set a language; exit
  // code 0 means both held.
  EXPECT_EXIT(std::exit(currentLanguage() == "en" && translate("toolbar.play") == "Play" ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

TEST_F(TranslateTest, SettingALanguageOutsideTheListSelectsEnglish) {
  setCurrentLanguage("fr");
  EXPECT_EQ(currentLanguage(), "fr");
  // French is in force at this point, so the result shows that a refused code selects English
  // instead of leaving the language alone.
  setCurrentLanguage("nl");
  EXPECT_EQ(currentLanguage(), "en");
  setCurrentLanguage("de");
  setCurrentLanguage("fr-CH");  // a system name, not a code
  EXPECT_EQ(currentLanguage(), "en");
}

TEST_F(TranslateTest, UsesTheCurrentLanguage) {
  for (const auto& language : languages()) {
    setCurrentLanguage(language.code);
    const auto& own = Catalogue::embedded().dictionary(language.code);
    // Stops before at(), which would throw on a missing key. It also makes a gap visible that
    // translate would cover with the English text.
    ASSERT_TRUE(own.count("weather.no_data")) << language.code;
    EXPECT_EQ(translate("weather.no_data"), own.at("weather.no_data")) << language.code;
  }
  setCurrentLanguage("fr");
  // Without this, the loop would also pass if all dictionaries held the same text.
  EXPECT_NE(translate("weather.no_data"), translateIn("en", "weather.no_data"));
}

TEST_F(TranslateTest, FillsNamedPlaceholders) {
  EXPECT_EQ(translate("offline.preparing", {{"fetched", "12"}, {"total", "340"}}),
            "Preparing 12 / 340 tiles…");
  // A parameter the text does not hold is ignored; a placeholder without one stays as written.
  EXPECT_EQ(translate("offline.preparing", {{"fetched", "12"}, {"unused", "x"}}),
            "Preparing 12 / {total} tiles…");
  // Without parameters the text comes back unchanged.
  EXPECT_EQ(translate("offline.preparing"), "Preparing {fetched} / {total} tiles…");
  setCurrentLanguage("de");
  // Checks only that both numbers arrive and no brace is left, so the German wording can change
  // freely.
  const std::string german = translate("offline.preparing", {{"fetched", "12"}, {"total", "340"}});
  EXPECT_NE(german.find("12"), std::string::npos);
  EXPECT_NE(german.find("340"), std::string::npos);
  EXPECT_EQ(german.find('{'), std::string::npos);
}

TEST_F(TranslateTest, AnUnknownKeyShowsItself) {
  setCurrentLanguage("es");
  EXPECT_EQ(translate("toolbar.no_such_key"), "toolbar.no_such_key");
  // Placeholders are filled even when the key itself is the text shown.
  EXPECT_EQ(translate("no.such_{n}", {{"n", "3"}}), "no.such_3");
  // An unknown language leads to the English text, not to the key.
  EXPECT_EQ(translateIn("xx", "toolbar.play"), "Play");
}

TEST(CatalogueTest, FallsBackToEnglishThenToTheKey) {
  // A private catalogue, so each fallback step can be tested with keys that exist in one language
  // only. English is the last language tried: a key found only in Spanish comes back as the key
  // when asked for in English. French was never added and goes straight to English.
  Catalogue catalogue;
  catalogue.add("en", {{"a.only_en", "English only"}, {"a.both", "Both {n}"}});
  catalogue.add("es", {{"a.both", "Ambos {n}"}, {"a.only_es", "Solo"}});
  EXPECT_EQ(catalogue.text("es", "a.both", {{"n", "2"}}), "Ambos 2");
  EXPECT_EQ(catalogue.text("es", "a.only_en"), "English only");
  EXPECT_EQ(catalogue.text("es", "a.only_es"), "Solo");
  EXPECT_EQ(catalogue.text("en", "a.only_es"), "a.only_es");
  EXPECT_EQ(catalogue.text("es", "a.nowhere"), "a.nowhere");
  EXPECT_EQ(catalogue.text("fr", "a.both", {{"n", "1"}}), "Both 1");
}

TEST(FillPlaceholdersTest, ReplacesEveryOccurrenceInOnePass) {
  struct Case {
    const char* text;
    Params params;
    const char* expected;
  };
  // Inserted text is not scanned again, so "{total}" inside a name survives although total has a
  // value. In "{{n}}" the outer braces are ordinary text, which gives "{3}". A brace that is never
  // closed is copied as it stands, names are case-sensitive, and of two parameters with the same
  // name the first wins.
  const Case cases[] = {
      {"{added} of {total}", {{"added", "3"}, {"total", "5"}}, "3 of 5"},
      {"{n} and {n}", {{"n", "7"}}, "7 and 7"},
      {"{n}{n}", {{"n", ""}}, ""},
      {"Load {name}", {{"name", "Tour {total} & co"}, {"total", "9"}}, "Load Tour {total} & co"},
      {"{{n}}", {{"n", "3"}}, "{3}"},
      {"no braces", {{"n", "3"}}, "no braces"},
      {"open {n", {{"n", "3"}}, "open {n"},
      {"{n} open {", {{"n", "3"}}, "3 open {"},
      {"close } {n}", {{"n", "3"}}, "close } 3"},
      {"{N}", {{"n", "3"}}, "{N}"},
      {"{}", {{"", "empty"}}, "empty"},
      {"{a} {b}", {{"a", "1"}, {"a", "2"}}, "1 {b}"},
      {"“{q}”", {{"q", "Mont Blanc"}}, "“Mont Blanc”"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fillPlaceholders(c.text, c.params), c.expected) << c.text;
  }
}

TEST(ParseDictionaryTest, AcceptsOnlyAnObjectOfTexts) {
  // Dots are plain characters in a flat key. A nested object is refused below, not flattened into
  // "a.b".
  const auto dictionary = parseDictionary(R"({"a.b": "x", "a.c": "y {n}"})");
  EXPECT_EQ(dictionary.size(), 2u);
  EXPECT_EQ(dictionary.at("a.c"), "y {n}");
  EXPECT_TRUE(parseDictionary("{}").empty());
  // Covers empty and malformed input, a top level that is not an object, values that are not
  // texts, and an object cut off before its closing brace.
  for (const char* bad : {"", "not json", "[]", R"(["a"])", R"({"a": 1})", R"({"a": {"b": "c"}})",
                          R"({"a": null})", R"({"a": "b")"}) {
    EXPECT_THROW(parseDictionary(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace crestova::i18n
