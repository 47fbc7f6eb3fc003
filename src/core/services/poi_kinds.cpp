/*
 * Turns a kind into its Overpass filters, label and placement number, and turns a node's tags back
 * into a kind. poiFilters and classifyPoi name the same tag pairs and have to change together: a
 * node that a filter brings in but classifyPoi does not know is dropped when the answer is parsed.
 */
#include "services/poi_kinds.h"

#include <algorithm>

#include "i18n/translate.h"

namespace crestova {

bool isPoiKind(std::string_view kind) {
  return std::find(kPoiKinds.begin(), kPoiKinds.end(), kind) != kPoiKinds.end();
}

std::vector<std::string_view> poiFilters(std::string_view kind) {
  if (kind == "hut") return {R"(node["tourism"="alpine_hut"])", R"(node["tourism"="wilderness_hut"])"};
  if (kind == "shelter") return {R"(node["amenity"="shelter"])"};
  if (kind == "spring") return {R"(node["natural"="spring"])"};
  if (kind == "water") return {R"(node["amenity"="drinking_water"])"};
  // Unnamed summits are kept out here only; classifyPoi accepts a peak without a name.
  if (kind == "peak") return {R"(node["natural"="peak"]["name"])"};
  return {};
}

std::string poiLabelKey(std::string_view kind) { return "poi.kind_" + std::string(kind); }

std::string poiKindLabel(std::string_view kind) { return i18n::translate(poiLabelKey(kind)); }

std::optional<std::string_view> classifyPoi(const OsmTags& tags) {
  const auto is = [&tags](const char* key, std::string_view value) {
    const auto it = tags.find(key);
    return it != tags.end() && it->second == value;
  };
  if (is("tourism", "alpine_hut") || is("tourism", "wilderness_hut")) return "hut";
  if (is("amenity", "shelter")) return "shelter";
  if (is("natural", "spring")) return "spring";
  if (is("amenity", "drinking_water")) return "water";
  if (is("natural", "peak")) return "peak";
  return std::nullopt;
}

double poiPriority(std::string_view kind, std::optional<double> ele) {
  if (kind == "hut") return -10000;
  if (kind == "shelter") return -5000;
  if (kind == "spring") return 1000;
  if (kind == "water") return 2000;
  // A 2500 m summit gets -2500 and goes ahead of an 1800 m one at -1800. Without a height it gets
  // -100, still ahead of springs and water.
  if (kind == "peak") return ele ? -*ele : -100;
  return 0;
}

}  // namespace crestova
