/*
 * Checks how answer text becomes POI records: tags pick one kind, nodes are grouped under the
 * wanted kinds, and a record can be written as a feature and read back equal. parsePoiAnswer has
 * two empty outcomes that the tests keep apart. Text that is not JSON gives no value, while JSON
 * without usable nodes gives a value whose lists are empty.
 */
#include "services/poi_record.h"

#include <gtest/gtest.h>

namespace crestova {
namespace {

// The odd-input test looks up "hut" with at() in the result, so that kind has to stay in this
// list.
const std::vector<std::string> kAllKinds = {"hut", "shelter", "spring", "water", "peak"};

TEST(PoiClassification, FirstMatchWins) {
  struct Case {
    const char* name;
    OsmTags tags;
    std::optional<std::string_view> kind;
  };
  // The rows with two matching tags pin the order of the rules: hut wins over shelter, and spring
  // over water. A tourism value outside the rules, such as hotel, gives no kind at all.
  const std::vector<Case> cases = {
      {"alpine hut", {{"tourism", "alpine_hut"}}, "hut"},
      {"wilderness hut", {{"tourism", "wilderness_hut"}}, "hut"},
      {"hut also shelter", {{"tourism", "alpine_hut"}, {"amenity", "shelter"}}, "hut"},
      {"shelter", {{"amenity", "shelter"}}, "shelter"},
      {"spring also water", {{"natural", "spring"}, {"amenity", "drinking_water"}}, "spring"},
      {"water", {{"amenity", "drinking_water"}}, "water"},
      {"peak", {{"natural", "peak"}}, "peak"},
      {"hotel", {{"tourism", "hotel"}}, std::nullopt},
      {"no tags", {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(classifyPoi(c.tags), c.kind) << c.name;
}

TEST(PoiAnswer, BuildsRecordsOfWantedKinds) {
  // Six elements go in and three records come out. The spring is dropped because its kind was not
  // asked for, the way because it is not a node, and the last node because it has no tags.
  const auto pois = parsePoiAnswer(R"({"elements":[
      {"type":"node","id":123456,"lat":42.1,"lon":9.1,"tags":{"tourism":"alpine_hut","amenity":"shelter","name":"Refuge"}},
      {"type":"node","id":7,"lat":42.2,"lon":9.2,"tags":{"natural":"peak","name":"Monte","ele":" 2345 "}},
      {"type":"node","id":8,"lat":42.3,"lon":9.3,"tags":{"natural":"peak","name":"Punta","ele":"2345 m"}},
      {"type":"node","id":9,"lat":42.4,"lon":9.4,"tags":{"natural":"spring"}},
      {"type":"way","id":10,"tags":{"tourism":"alpine_hut"}},
      {"type":"node","id":11,"lat":42.5,"lon":9.5}
    ]})",
                                   {"hut", "peak"});
  ASSERT_TRUE(pois);
  ASSERT_EQ(pois->size(), 2u);
  const auto& huts = pois->at("hut");
  ASSERT_EQ(huts.size(), 1u);
  EXPECT_EQ(huts[0].osmId, "node/123456");
  EXPECT_EQ(huts[0].name, "Refuge");
  // The hut has no ele and still gets -10000, while a peak gets its elevation negated: 2345 gives
  // -2345. A peak without a readable elevation gets -100.
  EXPECT_EQ(huts[0].priority, -10000);
  EXPECT_EQ(huts[0].tags.at("amenity"), "shelter");
  EXPECT_DOUBLE_EQ(huts[0].lon, 9.1);
  const auto& peaks = pois->at("peak");
  ASSERT_EQ(peaks.size(), 2u);
  // Blanks around the number are ignored, but "2345 m" counts as no elevation instead of being
  // read up to the unit.
  EXPECT_EQ(peaks[0].ele, 2345.0);
  EXPECT_EQ(peaks[0].priority, -2345);
  EXPECT_EQ(peaks[1].ele, std::nullopt);
  EXPECT_EQ(peaks[1].priority, -100);
}

TEST(PoiAnswer, OddInputGivesASoundAnswer) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::size_t> huts;  // none: not JSON
  };
  // The two huge latitudes fail at different stages. 1e300 fits a double, so the text parses and
  // only that node is dropped; 1e400 does not fit, so the parser refuses the whole text. In the
  // last row the unusable ele and name do not cost the hut its record.
  const std::vector<Case> cases = {
      {"not json", "<html>busy</html>", std::nullopt},
      {"empty", "", std::nullopt},
      {"no elements", "{}", 0},
      {"array", "[1,2]", 0},
      {"elements not array", R"({"elements":{"type":"node"}})", 0},
      {"elements of wrong types", R"({"elements":[1,"x",null,[],{"type":5}]})", 0},
      {"coordinates as text", R"({"elements":[{"type":"node","lat":"42","lon":"9","tags":{"tourism":"alpine_hut"}}]})", 0},
      {"huge coordinate", R"({"elements":[{"type":"node","lat":1e300,"lon":9,"tags":{"tourism":"alpine_hut"}}]})", 0},
      {"beyond doubles", R"({"elements":[{"type":"node","lat":1e400,"lon":9,"tags":{"tourism":"alpine_hut"}}]})", std::nullopt},
      {"off the globe", R"({"elements":[{"type":"node","lat":91,"lon":9,"tags":{"tourism":"alpine_hut"}}]})", 0},
      {"tags not object", R"({"elements":[{"type":"node","lat":1,"lon":9,"tags":[1]}]})", 0},
      {"odd tag values", R"({"elements":[{"type":"node","lat":1,"lon":2,"tags":{"tourism":"alpine_hut","ele":{"a":1},"name":7}}]})", 1},
  };
  for (const Case& c : cases) {
    const auto pois = parsePoiAnswer(c.text, kAllKinds);
    if (!c.huts) {
      EXPECT_FALSE(pois) << c.name;
      continue;
    }
    ASSERT_TRUE(pois) << c.name;
    // at() throws for an absent key, so a wanted kind needs an entry even when nothing was found
    // for it.
    EXPECT_EQ(pois->at("hut").size(), *c.huts) << c.name;
  }
}

TEST(PoiFeature, RoundTripsThroughTheCacheForm) {
  const auto pois = parsePoiAnswer(
      R"({"elements":[{"type":"node","id":5,"lat":45.5,"lon":6.5,"tags":{"natural":"peak","name":"Dôme","ele":"3210"}}]})",
      {"peak"});
  ASSERT_TRUE(pois);
  const PoiRecord& peak = pois->at("peak").at(0);
  const nlohmann::json feature = poiFeature(peak);
  EXPECT_EQ(feature["properties"]["priority"], -3210);
  EXPECT_EQ(feature["geometry"]["coordinates"], nlohmann::json::array({6.5, 45.5}));
  // Going through dump and parse compares the record with what comes back from text, not just from
  // the same JSON object in memory.
  EXPECT_EQ(poiFromFeature(nlohmann::json::parse(feature.dump())), peak);
  EXPECT_FALSE(poiFromFeature(nlohmann::json::parse(R"({"geometry":{"coordinates":[1]},"properties":{}})")));
  EXPECT_FALSE(poiFromFeature(nlohmann::json::parse(R"({"geometry":{"coordinates":[1,2]},"properties":{"kind":"bar"}})")));
}

}  // namespace
}  // namespace crestova
