/*
 * Checks the fixed table of points of interest and the lookups built on it: label, place on the
 * profile, placement number and icon. The first test pins the order of the rows as well as their
 * values, so a new or moved row needs a change here too.
 */
#include "services/poi_kinds.h"

#include <gtest/gtest.h>

#include "i18n/translate.h"
#include "scene/marker_icons.h"

namespace crestova {
namespace {

TEST(PoiKinds, EachRowGivesItsLabelProfilePlaceAndPlacement) {
  struct Case {
    const char* kind;
    const char* englishLabel;
    bool onProfile;
    double placement;  // without a height
  };
  const Case cases[] = {
      {"hut", "Mountain hut", true, -10000}, {"shelter", "Shelter", true, -5000},
      {"spring", "Spring", false, 1000},     {"water", "Drinking water", false, 2000},
      {"peak", "Summit", true, -100},
  };
  // Stops the test on a different count, since the loop below reads cases[i] for every row of the
  // table.
  ASSERT_EQ(std::size(cases), kPoiKinds.size());
  for (std::size_t i = 0; i < kPoiKinds.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(kPoiKinds[i].id, c.kind);  // the fixed order
    EXPECT_TRUE(isPoiKind(c.kind));
    EXPECT_EQ(i18n::translateIn("en", poiLabelKey(c.kind)), c.englishLabel);
    EXPECT_EQ(poiKindOnProfile(c.kind), c.onProfile);
    EXPECT_EQ(poiPriority(c.kind, std::nullopt), c.placement);
  }
}

TEST(PoiKinds, OnlySummitsArePlacedByHeight) {
  // The placement of a summit is its negated height, with -100 when the height is unknown. The
  // other kinds keep their fixed number whatever height is passed.
  EXPECT_EQ(poiPriority("peak", 2345), -2345);
  EXPECT_EQ(poiPriority("hut", 2345), -10000);
  EXPECT_EQ(poiPriority("water", 2345), 2000);
}

TEST(PoiKinds, UnknownKindsHaveNoRowFiltersOrProfilePlace) {
  // "Hut" is here because ids are matched with their case.
  for (const char* kind : {"hotel", "", "Hut"}) {
    SCOPED_TRACE(kind);
    EXPECT_FALSE(isPoiKind(kind));
    EXPECT_EQ(findPoiKind(kind), nullptr);
    EXPECT_TRUE(poiFilters(kind).empty());
    EXPECT_FALSE(poiKindOnProfile(kind));
    EXPECT_EQ(poiPriority(kind, 100), 0);
  }
}

TEST(PoiKinds, EveryKindHasItsIconInTheSetInItsColour) {
  for (const PoiKind& kind : kPoiKinds) {
    SCOPED_TRACE(std::string(kind.id));
    const std::string svg = scene::markerIconSvg(kind.icon);
    ASSERT_FALSE(svg.empty());
    EXPECT_NE(svg.find("fill=\"" + std::string(kind.colour) + "\""), std::string::npos);
    EXPECT_NE(svg.find(std::string(kind.glyph)), std::string::npos);
  }
}

}  // namespace
}  // namespace crestova
