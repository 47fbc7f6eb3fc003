#pragma once
// A point of interest as the application keeps it, and its GeoJSON feature form (map source and disk cache).

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/poi_kinds.h"

namespace crestova {

struct PoiRecord {
  double lon = 0.0;  // as the answer gives them
  double lat = 0.0;
  std::string kind;
  std::optional<std::string> name;
  std::optional<double> ele;  // metres, only from a tag that is one number as a whole
  std::string osmId;          // "node/123456"
  OsmTags tags;
  double priority = 0.0;

  friend bool operator==(const PoiRecord&, const PoiRecord&) = default;
};

nlohmann::json poiFeature(const PoiRecord& poi);
nlohmann::json poiFeatureCollection(const std::vector<PoiRecord>& pois);
// A feature read back from the disk cache; none unless it has a finite point and a known kind.
std::optional<PoiRecord> poiFromFeature(const nlohmann::json& feature);

// Elements of an Overpass answer, grouped by kind: only nodes of one of the wanted kinds with finite
// coordinates in range. None when the text is not JSON (the next endpoint is asked).
using PoisByKind = std::map<std::string, std::vector<PoiRecord>, std::less<>>;
std::optional<PoisByKind> parsePoiAnswer(std::string_view text, const std::vector<std::string>& wantedKinds);

// An OSM element's tags as text values; numbers and booleans in their text form, other values dropped.
OsmTags readTags(const nlohmann::json& tags);

}  // namespace crestova
