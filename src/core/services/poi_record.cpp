#include "services/poi_record.h"

#include <algorithm>
#include <cmath>

#include "geo/lookup_box.h"
#include "track/decimal_number.h"

namespace crestova {
namespace {

using nlohmann::json;

bool finiteNumber(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool validPosition(double lon, double lat) {
  return std::isfinite(lon) && std::isfinite(lat) && std::abs(lon) <= 180.0 && std::abs(lat) <= 90.0;
}

// An id as written in the answer: integers only, as OSM ids are.
std::optional<std::string> elementId(const json& id) {
  if (id.is_number_unsigned()) return std::to_string(id.get<std::uint64_t>());
  if (id.is_number_integer()) return std::to_string(id.get<std::int64_t>());
  if (id.is_number_float() && std::isfinite(id.get<double>()) && std::trunc(id.get<double>()) == id.get<double>())
    return shortestNumber(id.get<double>());
  return std::nullopt;
}

}  // namespace

OsmTags readTags(const json& tags) {
  OsmTags out;
  if (!tags.is_object()) return out;
  for (const auto& [key, value] : tags.items()) {
    if (value.is_string()) out.emplace(key, value.get<std::string>());
    else if (value.is_number() || value.is_boolean()) out.emplace(key, value.dump());
  }
  return out;
}

json poiFeature(const PoiRecord& poi) {
  json properties = {{"kind", poi.kind}, {"osmId", poi.osmId}, {"tags", poi.tags}, {"priority", poi.priority}};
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
  if (!feature.is_object()) return std::nullopt;
  const auto geometry = feature.find("geometry");
  const auto properties = feature.find("properties");
  if (geometry == feature.end() || !geometry->is_object() || properties == feature.end() ||
      !properties->is_object())
    return std::nullopt;
  const auto coordinates = geometry->find("coordinates");
  if (coordinates == geometry->end() || !coordinates->is_array() || coordinates->size() < 2 ||
      !finiteNumber((*coordinates)[0]) || !finiteNumber((*coordinates)[1]))
    return std::nullopt;
  PoiRecord poi;
  poi.lon = (*coordinates)[0].get<double>();
  poi.lat = (*coordinates)[1].get<double>();
  if (!validPosition(poi.lon, poi.lat)) return std::nullopt;
  const auto kind = properties->find("kind");
  if (kind == properties->end() || !kind->is_string() || !isPoiKind(kind->get<std::string>())) return std::nullopt;
  poi.kind = kind->get<std::string>();
  if (const auto name = properties->find("name"); name != properties->end() && name->is_string())
    poi.name = name->get<std::string>();
  if (const auto ele = properties->find("ele"); ele != properties->end() && finiteNumber(*ele))
    poi.ele = ele->get<double>();
  if (const auto id = properties->find("osmId"); id != properties->end() && id->is_string())
    poi.osmId = id->get<std::string>();
  if (const auto tags = properties->find("tags"); tags != properties->end()) poi.tags = readTags(*tags);
  poi.priority = poiPriority(poi.kind, poi.ele);
  return poi;
}

std::optional<PoisByKind> parsePoiAnswer(std::string_view text, const std::vector<std::string>& wantedKinds) {
  const json answer = json::parse(text, nullptr, false);
  if (answer.is_discarded()) return std::nullopt;
  PoisByKind out;
  for (const std::string& kind : wantedKinds) out[kind];
  if (!answer.is_object()) return out;
  const auto elements = answer.find("elements");
  if (elements == answer.end() || !elements->is_array()) return out;
  for (const json& element : *elements) {
    if (!element.is_object()) continue;
    const auto type = element.find("type");
    if (type == element.end() || *type != "node") continue;
    OsmTags tags;
    if (const auto t = element.find("tags"); t != element.end()) tags = readTags(*t);
    const auto kind = classifyPoi(tags);
    if (!kind) continue;
    const auto list = out.find(*kind);
    if (list == out.end()) continue;
    const auto lat = element.find("lat");
    const auto lon = element.find("lon");
    if (lat == element.end() || lon == element.end() || !finiteNumber(*lat) || !finiteNumber(*lon)) continue;
    PoiRecord poi;
    poi.lon = lon->get<double>();
    poi.lat = lat->get<double>();
    if (!validPosition(poi.lon, poi.lat)) continue;
    poi.kind = std::string(*kind);
    std::optional<std::string> id;
    if (const auto i = element.find("id"); i != element.end()) id = elementId(*i);
    poi.osmId = id ? "node/" + *id : std::string();
    if (const auto name = tags.find("name"); name != tags.end()) poi.name = name->second;
    if (const auto ele = tags.find("ele"); ele != tags.end()) poi.ele = parseWholeDecimal(ele->second);
    poi.priority = poiPriority(poi.kind, poi.ele);
    poi.tags = std::move(tags);
    list->second.push_back(std::move(poi));
  }
  return out;
}

}  // namespace crestova
