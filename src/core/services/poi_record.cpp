/*
 * Builds PoiRecord values from Overpass answers and from cached GeoJSON features, and writes
 * records as features. poiFeature and poiFromFeature form a pair: a property renamed in one must
 * be renamed in the other, or it is lost on reload. Both ways of reading check position and kind,
 * filter heights through plausibleElevation and take the priority from poiPriority.
 */
#include "services/poi_record.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "geo/position.h"
#include "services/geojson_feature.h"
#include "services/overpass_elements.h"
#include "track/decimal_number.h"

namespace crestova {

using nlohmann::json;

OsmTags readTags(const json& tags) {
  OsmTags out;
  if (!tags.is_object()) return out;
  for (const auto& [key, value] : tags.items()) {
    // Strings are taken directly because dump would put quotes around them; the number 1800
    // becomes "1800" and true becomes "true".
    if (value.is_string())
      out.emplace(key, value.get<std::string>());
    else if (value.is_number() || value.is_boolean())
      out.emplace(key, value.dump());
  }
  return out;
}

json poiFeature(const PoiRecord& poi) {
  json properties = {
      {"kind", poi.kind}, {"osmId", poi.osmId}, {"tags", poi.tags}, {"priority", poi.priority}};
  if (poi.name) properties["name"] = *poi.name;
  if (poi.ele) properties["ele"] = *poi.ele;
  return {{"type", "Feature"},
          {"geometry", {{"type", "Point"}, {"coordinates", {poi.lon, poi.lat}}}},
          {"properties", std::move(properties)}};
}

json poiFeatureCollection(const std::vector<PoiRecord>& pois) {
  json features = json::array();
  for (const PoiRecord& poi : pois) features.push_back(poiFeature(poi));
  return {{"type", "FeatureCollection"}, {"features", std::move(features)}};
}

std::optional<PoiRecord> poiFromFeature(const json& feature) {
  const auto parts = featureParts(feature);
  if (!parts) return std::nullopt;
  const auto position = positionOf(*parts->coordinates);
  if (!position) return std::nullopt;
  const json& properties = *parts->properties;
  PoiRecord poi;
  std::tie(poi.lon, poi.lat) = *position;
  const auto kind = properties.find("kind");
  // A cached record whose kind is no longer in the table is dropped here.
  if (kind == properties.end() || !kind->is_string() || !isPoiKind(kind->get<std::string>()))
    return std::nullopt;
  poi.kind = kind->get<std::string>();
  if (const auto name = properties.find("name"); name != properties.end() && name->is_string())
    poi.name = name->get<std::string>();
  if (const auto ele = properties.find("ele"); ele != properties.end() && ele->is_number())
    poi.ele = plausibleElevation(ele->get<double>());
  if (const auto id = properties.find("osmId"); id != properties.end() && id->is_string())
    poi.osmId = id->get<std::string>();
  if (const auto tags = properties.find("tags"); tags != properties.end()) poi.tags = readTags(*tags);
  // Computed afresh, ignoring the stored priority, so a changed placement in the table also
  // reaches cached records.
  poi.priority = poiPriority(poi.kind, poi.ele);
  return poi;
}

std::optional<PoisByKind> parsePoiAnswer(std::string_view text, const std::vector<std::string>& wantedKinds) {
  PoisByKind out;
  // Makes an empty list per wanted kind. The keys then act as the filter in take, and a kind
  // without nodes still appears in the result.
  for (const std::string& kind : wantedKinds) out[kind];
  const auto restart = [&out] {
    // Empties the lists but keeps the keys, since take drops elements whose kind has no key.
    for (auto& [kind, list] : out) list.clear();
  };
  const auto take = [&out](OverpassElement&& element) {
    if (element.type != "node") return;
    const auto kind = classifyPoi(element.tags);
    if (!kind) return;
    // A node tagged both hut and shelter classifies as hut, so when just shelter is wanted it is
    // dropped, not listed as a shelter.
    const auto list = out.find(*kind);
    if (list == out.end()) return;
    if (!element.lat || !element.lon || !onGlobe(*element.lon, *element.lat)) return;
    PoiRecord poi;
    poi.lon = *element.lon;
    poi.lat = *element.lat;
    poi.kind = std::string(*kind);
    poi.osmId = element.id ? "node/" + *element.id : std::string();
    OsmTags& tags = element.tags;
    if (const auto name = tags.find("name"); name != tags.end()) poi.name = name->second;
    if (const auto ele = tags.find("ele"); ele != tags.end())
      poi.ele = plausibleElevation(parseWholeDecimal(ele->second));
    poi.priority = poiPriority(poi.kind, poi.ele);
    // Moved last, because name and ele are read from the same map above.
    poi.tags = std::move(tags);
    list->second.push_back(std::move(poi));
  };
  if (!readOverpassElements(text, take, restart)) return std::nullopt;
  return out;
}

}  // namespace crestova
