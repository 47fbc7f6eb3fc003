/*
 * Checks the depth limit on JSON from outside: first the bracket counter on its own, then the
 * parse held to the same limit, then eleven readers of stored or fetched documents. One generator
 * of nested brackets feeds all three tests, at depths set around the limit constant, so the
 * boundary cases move with it, or at thirty thousand. The readers are tried with a harmless member
 * and then with a deep one in the same place, so a refusal can only come from the depth.
 */
#include "codec/json_nesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "editor/editor_draft.h"
#include "media/flag_store.h"
#include "prefs/preferences.h"
#include "services/brouter_client.h"
#include "services/forecast.h"
#include "services/hike_catalogue.h"
#include "services/layered_library_files.h"
#include "services/offline_map_files.h"
#include "services/photon_geocoder.h"
#include "services/traileasy_gpx.h"
#include "services/update_check.h"

namespace crestova::codec {
namespace {

// Writes all the openers and then as many closers: nested(3) gives [[[]]]. With an object opener
// the innermost member has no value, so that text is no valid JSON; it serves the counter, which
// has other malformed texts among its cases, and not the parse.
std::string nested(std::size_t depth, const char* open = "[", const char* close = "]") {
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) text += open;
  for (std::size_t i = 0; i < depth; ++i) text += close;
  return text;
}

// Depth is the number of brackets open at once, not the number seen: the siblings open 300 lists
// but never more than 100 together. After an escaped quote the braces are still text, while after
// an escaped backslash the quote ends the text, and the outer list plus the limit makes one too
// many. If the count could go below zero, 500 leading closers would hide the openers that follow.
TEST(JsonNesting, CountsListsAndObjectsButNotBracketsInTexts) {
  const struct {
    const char* name;
    std::string text;
    bool tooDeep;
  } cases[] = {
      {"flat", R"({"a":1,"b":[1,2,3]})", false},
      {"at the limit", nested(kJsonNestingLimit), false},
      {"one beyond", nested(kJsonNestingLimit + 1), true},
      {"objects", nested(kJsonNestingLimit + 1, "{\"a\":", "}"), true},
      {"siblings do not add up", nested(100) + "," + nested(100) + "," + nested(100), false},
      {"brackets in a text", "[\"" + std::string(1000, '[') + "\"]", false},
      {"an escaped quote keeps the text open", "[\"\\\"" + std::string(1000, '{') + "\"]", false},
      {"an escaped backslash closes it", "[\"\\\\\"" + nested(kJsonNestingLimit), true},
      {"closing first does not go below zero", std::string(500, ']') + nested(kJsonNestingLimit + 1), true},
      {"unclosed", std::string(kJsonNestingLimit + 1, '['), true},
      {"thirty thousand", nested(30000), true},
  };
  for (const auto& c : cases) EXPECT_EQ(nestsTooDeep(c.text), c.tooDeep) << c.name;
}

// A refusal comes back as a discarded value, the same for a text that is too deep as for one that
// is malformed, so a caller needs a single check and no exception handling.
TEST(JsonNesting, ParsingWithinTheLimitGivesTheValueAndBeyondItNothing) {
  const auto within = parseJsonWithinLimit<nlohmann::json>(nested(kJsonNestingLimit));
  ASSERT_FALSE(within.is_discarded());
  EXPECT_TRUE(within.is_array());
  EXPECT_TRUE(parseJsonWithinLimit<nlohmann::ordered_json>(nested(30000)).is_discarded());
  EXPECT_TRUE(parseJsonWithinLimit<nlohmann::json>("not json").is_discarded());
}

// Each reader's document with a member "x" holding `inner`: it reads with a plain number there and is
// refused, as not being JSON, with thirty thousand levels there. (The Overpass answers are streamed
// and skip such a member without recursing: their own tests hold that.)
TEST(JsonNesting, EveryReaderOfOutsideJsonRefusesDeepDocuments) {
  // `before` must end just inside an object and `after` must go on with another member, as a comma
  // is put between: "{" and "\"hikes\":[]}" around 1 give {"x":1,"hikes":[]}. The texts are
  // captured by copy because the returned function outlives the arguments.
  const auto withInner = [](const std::string& before, const std::string& after) {
    return [=](const std::string& inner) { return before + "\"x\":" + inner + "," + after; };
  };
  // Two of the readers report bad input by throwing; this turns that into a bool so that they fit
  // the same table as those returning an empty result.
  const auto doesNotThrow = [](const std::function<void()>& read) {
    try {
      read();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  // Written by the real writer so that the document follows the stored format; substr(1) below
  // drops its opening brace to let "x" go in first.
  std::string draft = writeEditorDraft(EditorState{});
  const struct {
    const char* name;
    std::function<std::string(const std::string&)> document;
    // Must be true only if the document's own content got through. Preferences fall back on
    // defaults, so the 42 has to come from the text; the layered catalogue hands a refused text
    // back unchanged, so any difference means it was read.
    std::function<bool(const std::string&)> reads;
  } cases[] = {
      {"stored preferences", withInner("{", "\"speedKmh\":42}"),
       [](const std::string& t) { return parsePreferences(t, Preferences{}).speedKmh == 42; }},
      {"stored flags", withInner("[{", "\"id\":\"f\",\"lng\":6,\"lat\":45,\"title\":\"T\"}]"),
       [](const std::string& t) { return readFlagRecords(t).size() == 1; }},
      {"stored draft", withInner("{", draft.substr(1)),
       [](const std::string& t) { return readEditorDraft(t).has_value(); }},
      {"forecast", withInner("{", "\"daily\":{\"time\":[\"2026-06-01\"]}}"),
       [](const std::string& t) { return parseForecast(t).has_value(); }},
      {"place search", withInner("{", "\"type\":\"FeatureCollection\",\"features\":[]}"),
       [](const std::string& t) { return readPhotonAnswer(t).has_value(); }},
      {"routing", withInner("{", "\"features\":[{\"geometry\":{\"coordinates\":[[6,45],[6.1,45]]}}]}"),
       [](const std::string& t) { return std::holds_alternative<RouteResult>(readBrouterAnswer(200, t)); }},
      {"version file", withInner("{", "\"macos\":{\"version\":\"0.2.0\"}}"),
       [](const std::string& t) { return readVersionFile(t, "0.1.0", std::nullopt, "p").has_value(); }},
      {"hike catalogue", withInner("{", "\"hikes\":[]}"),
       [&](const std::string& t) { return doesNotThrow([&] { parseLibraryManifest(t); }); }},
      {"layered catalogue", withInner("{", "\"hikes\":[]}"),
       [](const std::string& t) { return layeredManifest(t, R"({"hikes":[{"id":"a"}]})") != t; }},
      {"trail answer", withInner("{", "\"route\":{\"coordinates\":[[6,45],[6.1,45.1]]}}"),
       [&](const std::string& t) { return doesNotThrow([&] { traileasyTextToGpx(t, "x"); }); }},
      {"style document",
       withInner("{", "\"version\":8,\"sources\":{},\"layers\":[],\"sprite\":\"https://s/sprite\"}"),
       [](const std::string& t) { return !styleFileAddresses(t, {}).empty(); }},
  };
  const std::string deep = nested(30000);
  for (const auto& c : cases) {
    // Without this half, a document refused for some other mistake in it would pass the check
    // below.
    EXPECT_TRUE(c.reads(c.document("1"))) << c.name;
    EXPECT_FALSE(c.reads(c.document(deep))) << c.name;
  }
}

}  // namespace
}  // namespace crestova::codec
