/*
 * Checks the streaming reader for Overpass answers and the two parsers for places and surfaces.
 * The reader hands over elements one at a time while it goes through the text, asks the caller to
 * forget them when a later "elements" member replaces the list, and returns false for text that is
 * not valid JSON. Small cases compare it field by field with what a parsed JSON tree would hold.
 * Larger ones cover nesting depth and answers of about 50 MB.
 */
#include "services/overpass_elements.h"

#include <gtest/gtest.h>

#include <string>

#include "services/poi_record.h"
#include "services/surface_segment.h"

namespace crestova {
namespace {

// What the stream gives, in order; a restart forgets the earlier elements as the caller must.
std::optional<std::vector<OverpassElement>> readAll(std::string_view text) {
  std::vector<OverpassElement> out;
  // Elements may already have been handed over when an error turns up later in the text, so a
  // false return discards whatever was gathered.
  if (!readOverpassElements(
          text, [&out](OverpassElement&& e) { out.push_back(std::move(e)); }, [&out] { out.clear(); }))
    return std::nullopt;
  return out;
}

TEST(OverpassElements, ReadsFieldsAsAJsonTreeWouldHoldThem) {
  // The count is asserted before `check` runs, which is why a check may index `e` directly; the
  // cases with a count of 0 leave it empty.
  struct Case {
    const char* name;
    const char* text;
    std::size_t count;
    std::function<void(const std::vector<OverpassElement>&)> check;
  };
  // Several cases turn on repeated members. A later one replaces the earlier even when its type is
  // wrong: geometry [..] followed by {} leaves no geometry, and a list followed by "elements":
  // null leaves no elements.
  const std::vector<Case> cases = {
      {"plain node", R"({"elements":[{"type":"node","id":42,"lat":45.5,"lon":6.25,"tags":{"name":"A"}}]})", 1,
       [](const auto& e) {
         EXPECT_EQ(e[0].type, "node");
         EXPECT_EQ(e[0].id, "42");
         EXPECT_EQ(e[0].lat, 45.5);
         EXPECT_EQ(e[0].lon, 6.25);
         EXPECT_EQ(e[0].tags, (OsmTags{{"name", "A"}}));
         EXPECT_FALSE(e[0].geometry);
       }},
      {"repeated fields: the last wins",
       R"({"elements":[{"lat":1,"lat":2,"tags":{"a":"x"},"tags":{"b":"y"},"type":"way","type":3}]})", 1,
       [](const auto& e) {
         EXPECT_EQ(e[0].lat, 2.0);
         // The second tags object replaces the first as a whole; merging them would have kept "a".
         EXPECT_EQ(e[0].tags, (OsmTags{{"b", "y"}}));
         // The last value, 3, is no string, so it clears "way" instead of leaving it in place.
         EXPECT_EQ(e[0].type, std::nullopt);
       }},
      {"repeated tag: the last value, a null removes it", R"({"elements":[{"tags":{"a":"1","a":"2","b":"x","b":null}}]})",
       1, [](const auto& e) { EXPECT_EQ(e[0].tags, (OsmTags{{"a", "2"}})); }},
      {"tag values in their JSON form", R"({"elements":[{"tags":{"i":12,"f":2100.0,"t":true,"o":{"x":1},"l":[1]}}]})",
       1, [](const auto& e) { EXPECT_EQ(e[0].tags, (OsmTags{{"i", "12"}, {"f", "2100.0"}, {"t", "true"}})); }},
      {"ids: integers only", R"({"elements":[{"id":-5},{"id":7.0},{"id":7.5},{"id":"7"}]})", 4,
       [](const auto& e) {
         EXPECT_EQ(e[0].id, "-5");
         // 7.0 has no fraction and is written as "7", while 7.5 and the quoted "7" give no id.
         EXPECT_EQ(e[1].id, "7");
         EXPECT_EQ(e[2].id, std::nullopt);
         EXPECT_EQ(e[3].id, std::nullopt);
       }},
      {"huge and non-numeric coordinates: the globe is the caller's check",
       R"({"elements":[{"lat":1e300,"lon":"6"}]})", 1,
       [](const auto& e) {
         // The value is finite, so it passes through as read; "6" in quotes is not a number and
         // leaves lon empty.
         EXPECT_EQ(e[0].lat, 1e300);
         EXPECT_EQ(e[0].lon, std::nullopt);
       }},
      {"geometry keeps valid points only",
       R"({"elements":[{"geometry":[{"lat":1,"lon":2},{"lat":95,"lon":2},3,{"lat":[1],"lon":2},{"lon":4,"lat":3,"x":{"lat":0}}]}]})",
       1,
       [](const auto& e) {
         ASSERT_TRUE(e[0].geometry);
         // Points are stored as longitude, latitude. Latitude 95, the bare 3 and the list used as
         // a latitude drop out. In the last point, the lat of 0 inside "x" must not overwrite its
         // own lat of 3.
         EXPECT_EQ(*e[0].geometry, (std::vector<std::pair<double, double>>{{2, 1}, {4, 3}}));
       }},
      {"geometry that is no array", R"({"elements":[{"geometry":[{"lat":1,"lon":2}],"geometry":{}}]})", 1,
       [](const auto& e) { EXPECT_FALSE(e[0].geometry); }},
      {"non-objects in the list are skipped", R"({"elements":[1,"x",null,[{"type":"node"}],{"type":"node"}]})", 1,
       [](const auto& e) { EXPECT_EQ(e[0].type, "node"); }},
      {"nested elements elsewhere are not read", R"({"x":{"elements":[{"type":"node"}]},"elements":[]})", 0,
       [](const auto&) {}},
      {"a second elements member replaces the first", R"({"elements":[{"id":1},{"id":2}],"elements":[{"id":3}]})", 1,
       [](const auto& e) { EXPECT_EQ(e[0].id, "3"); }},
      {"a second elements member that is no list empties it", R"({"elements":[{"id":1}],"elements":null})", 0,
       [](const auto&) {}},
      {"top level array", R"([{"elements":[{"id":1}]}])", 0, [](const auto&) {}},
      {"top level number", "5", 0, [](const auto&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto elements = readAll(c.text);
    ASSERT_TRUE(elements);
    ASSERT_EQ(elements->size(), c.count);
    c.check(*elements);
  }
}

// Some of these fail late: in the third text a complete node precedes the stray x. Others look
// like JSON but are refused for a value, such as the byte \xff, which is not valid UTF-8, and
// 1e999, which does not fit a double.
TEST(OverpassElements, TextThatIsNotJsonIsRefused) {
  for (const char* text : {"", "{", R"({"elements":[{"type":"node"}]} x)", "<html>busy</html>",
                           R"({"elements":[{"type":"node",}]})", "{\"elements\":[{\"type\":\"\xff\"}]}",
                           R"({"elements":[{"lat":1e999}]})"})
    EXPECT_FALSE(readAll(text)) << text;
}

// Thousands of nested lists inside an element are skipped without recursion.
TEST(OverpassElements, DeepNestingIsSkipped) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The id stands after the nested lists, so finding it shows that the skip ended at the matching
  // bracket.
  const auto elements = readAll(R"({"elements":[{"type":"node","x":)" + deep + R"(,"id":1}]})");
  ASSERT_TRUE(elements);
  ASSERT_EQ(elements->size(), 1u);
  EXPECT_EQ((*elements)[0].id, "1");
}

// About 50 MB of answer, made here: every hut and every way is read, nothing more.
TEST(OverpassElements, FiftyMegabyteAnswersAreReadWhole) {
  std::string nodes = R"({"version":0.6,"elements":[)";
  int huts = 0;
  for (int i = 0; nodes.size() < 50'000'000; ++i) {
    if (i) nodes += ',';
    // One node in three is a hut; the hotels between them must be read past and left out of the
    // result.
    const bool hut = i % 3 == 0;
    huts += hut;
    nodes += R"({"type":"node","id":)" + std::to_string(i) + R"(,"lat":45.)" + std::to_string(i % 9973) +
             R"(,"lon":6.)" + std::to_string(i % 7919) + R"(,"tags":{"tourism":")" +
             (hut ? "alpine_hut" : "hotel") + R"(","name":"A rather long name for a place in the hills"}})";
  }
  nodes += "]}";
  const auto pois = parsePoiAnswer(nodes, {"hut"});
  ASSERT_TRUE(pois);
  EXPECT_EQ(pois->at("hut").size(), static_cast<std::size_t>(huts));

  std::string ways = R"({"elements":[)";
  std::size_t count = 0;
  while (ways.size() < 50'000'000) {
    // `count` is raised in the comma test, so the first way gets no comma and after the loop the
    // number equals the ways written.
    if (count++) ways += ',';
    ways += R"({"type":"way","tags":{"surface":"gravel"},"geometry":[)";
    for (int p = 0; p < 50; ++p) ways += std::string(p ? "," : "") + R"({"lat":45.123456,"lon":6.654321})";
    ways += "]}";
  }
  ways += "]}";
  const auto segments = parseSurfaceAnswer(ways);
  ASSERT_TRUE(segments);
  // Stops the test before back() is called on a list that might be empty.
  ASSERT_EQ(segments->size(), count);
  EXPECT_EQ(segments->back().line.size(), 50u);
}

}  // namespace
}  // namespace crestova
