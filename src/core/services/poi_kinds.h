#pragma once
// The kinds of points of interest, one row each: what OpenStreetMap calls them, their label, their
// map icon and its colour, whether the profile shows them and how they are placed. Everyone who
// lists, labels, draws or asks for POIs reads this table.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crestova {

struct OsmTag {
  std::string_view key;
  std::string_view value;
};

struct PoiKind {
  std::string_view id;        // "hut", as stored in the preferences and bundles
  std::string_view labelKey;  // dictionary key of its label
  std::string_view icon;      // marker icon id
  std::string_view colour;    // the icon's badge
  std::string_view glyph;     // the icon's white sign: SVG elements on the 44 px badge
  bool onProfile = false;     // a marker button on the elevation profile
  // A node is of this kind when one of these tags matches; empty entries are unused.
  std::array<OsmTag, 2> tags{};
  bool namedOnly = false;    // only named nodes are asked for
  double placement = 0;      // lower is placed first
  bool higherFirst = false;  // placed by height instead, so higher ones win label collisions
};

// In the fixed order used wherever kinds are listed; the first match classifies a node, so a hut
// also tagged shelter is a hut.
inline constexpr std::array<PoiKind, 5> kPoiKinds = {{
    {"hut",
     "poi.kind_hut",
     "poi-hut",
     "#dc2626",
     R"(<path d="M22 11 L13 21 H15 V32 H21 V25 H23 V32 H29 V21 H31 Z"/>)",
     true,
     {{{"tourism", "alpine_hut"}, {"tourism", "wilderness_hut"}}},
     false,
     -10000,
     false},
    {"shelter",
     "poi.kind_shelter",
     "poi-shelter",
     "#f97316",
     R"(<path d="M22 12 L13 32 H31 Z"/><path d="M13 32 H31" stroke="white" stroke-width="2" fill="none"/>)",
     true,
     {{{"amenity", "shelter"}}},
     false,
     -5000,
     false},
    {"spring",
     "poi.kind_spring",
     "poi-spring",
     "#0891b2",
     R"(<path d="M22 11 C18 18 15 23 15 27 a7 7 0 0 0 14 0 c0-4-3-9-7-16 Z"/>)",
     false,
     {{{"natural", "spring"}}},
     false,
     1000,
     false},
    {"water",
     "poi.kind_water",
     "poi-water",
     "#2563eb",
     R"(<path d="M15 15 H29 V18 H24 V24 H26 V27 H18 V24 H20 V18 H15 Z"/><circle cx="22" cy="32" r="2"/>)",
     false,
     {{{"amenity", "drinking_water"}}},
     false,
     2000,
     false},
    {"peak",
     "poi.kind_peak",
     "poi-peak",
     "#475569",
     R"(<path d="M11 32 L18 18 L22 24 L26 14 L33 32 Z"/>)",
     true,
     {{{"natural", "peak"}}},
     true,
     -100,
     true},
}};

// The row of a kind, or none for an unknown one.
const PoiKind* findPoiKind(std::string_view kind);
bool isPoiKind(std::string_view kind);
// Overpass filter lines of the kind, without the box; empty for an unknown kind.
std::vector<std::string> poiFilters(std::string_view kind);
// "poi.kind_hut", ...
std::string poiLabelKey(std::string_view kind);
// The translated label of the kind.
std::string poiKindLabel(std::string_view kind);
// Whether the elevation profile shows POIs of this kind.
bool poiKindOnProfile(std::string_view kind);

using OsmTags = std::map<std::string, std::string>;

// First match wins: a hut also tagged shelter is a hut.
std::optional<std::string_view> classifyPoi(const OsmTags& tags);

// Lower is placed first; summits by height, so higher ones win label collisions.
double poiPriority(std::string_view kind, std::optional<double> ele);

}  // namespace crestova
