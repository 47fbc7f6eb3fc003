/*
 * Checks the text sent to Overpass and the box it is built from: padding a box, writing its
 * numbers, naming it with a cache key, forming the queries and encoding them as a form body. The
 * exact text matters, since the key decides whether a cached answer is found.
 */
#include "services/overpass_query.h"

#include <gtest/gtest.h>

#include "geo/lookup_box.h"

namespace crestova {
namespace {

const Bounds kTrackBox{8.849703, 41.73478, 9.333997, 42.508153};

TEST(LookupBox, PaddingAndKeyOfTheTrackExample) {
  const Bounds padded = padBounds(kTrackBox, 2);
  // The key lists west, south, east, north with two decimals, while the queries take south, west,
  // north, east with full precision.
  EXPECT_EQ(boxKey(padded), "8.83,41.72,9.36,42.53");
  EXPECT_EQ(shortestNumber(padded.south), "41.71676198198198");
  EXPECT_EQ(shortestNumber(padded.west), "8.82541094083256");
  EXPECT_EQ(shortestNumber(padded.north), "42.52617101801802");
  EXPECT_EQ(shortestNumber(padded.east), "9.35828905916744");
}

TEST(LookupBox, ShortestNumbers) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.1, "0.1"}, {9, "9"}, {-0.0, "0"}, {0.0001, "0.0001"}, {-12.5, "-12.5"}, {1.0 / 3, "0.3333333333333333"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(shortestNumber(value), text) << value;
}

TEST(LookupBox, KeyRoundsToTwoDecimals) {
  // 1.005 gives 1.00 because the nearest double lies just below it, and a small negative keeps its
  // sign as -0.00.
  EXPECT_EQ(boxKey({-0.004, 1.005, 2.999, 90}), "-0.00,1.00,3.00,90.00");
}

TEST(OverpassQuery, SpringLineOfTheExample) {
  const std::string q = poiQuery(padBounds(kTrackBox, 2), {"spring"});
  EXPECT_EQ(q,
            "[out:json][timeout:25];\n(\n"
            "  node[\"natural\"=\"spring\"](41.71676198198198,8.82541094083256,42.52617101801802,9.35828905916744);\n"
            ");\nout tags center;");
}

// "hut" expands to two lines and "peak" asks for named summits. A fixed order gives the same query
// text for the same set of kinds.
TEST(OverpassQuery, KindsInFixedOrderWhateverTheRequestOrder) {
  const std::string q = poiQuery({1, 2, 3, 4}, {"peak", "water", "hut"});
  EXPECT_EQ(q,
            "[out:json][timeout:25];\n(\n"
            "  node[\"tourism\"=\"alpine_hut\"](2,1,4,3);\n"
            "  node[\"tourism\"=\"wilderness_hut\"](2,1,4,3);\n"
            "  node[\"amenity\"=\"drinking_water\"](2,1,4,3);\n"
            "  node[\"natural\"=\"peak\"][\"name\"](2,1,4,3);\n"
            ");\nout tags center;");
}

TEST(OverpassQuery, SurfaceQuery) {
  EXPECT_EQ(surfaceQuery({6.5, 45.75, 7.25, 46.125}),
            "[out:json][timeout:30];\nway[\"highway\"][\"surface\"](45.75,6.5,46.125,7.25);\nout geom tags;");
}

TEST(OverpassQuery, FormBodyEncodesLikeAUriComponent) {
  EXPECT_EQ(encodeUriComponent("aZ09-_.!~*'()"), "aZ09-_.!~*'()");
  // The letter é is two bytes in UTF-8 and is escaped byte by byte.
  EXPECT_EQ(encodeUriComponent("[a=\"b\"];\n ,/é"), "%5Ba%3D%22b%22%5D%3B%0A%20%2C%2F%C3%A9");
  EXPECT_EQ(overpassFormBody("(1,2);"), "data=(1%2C2)%3B");
}

}  // namespace
}  // namespace crestova
