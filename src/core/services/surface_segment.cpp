#include "services/surface_segment.h"

#include <algorithm>
#include <cmath>

#include "services/poi_record.h"

namespace crestova {
namespace {

using nlohmann::json;

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

bool finite(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

bool validPoint(double lon, double lat) { return std::abs(lon) <= 180.0 && std::abs(lat) <= 90.0; }

}  // namespace

std::string_view surfaceCategory(std::string_view surfaceTag) {
  static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> kTable = {
      {"paved", {"asphalt", "concrete", "paving_stones", "paved", "sett", "cobblestone", "metal"}},
      {"compacted", {"compacted", "fine_gravel"}},
      {"gravel", {"gravel", "pebblestone", "rock"}},
      {"dirt", {"dirt", "earth", "ground", "mud", "unpaved"}},
      {"grass", {"grass"}},
      {"sand", {"sand"}},
      {"wood", {"wood", "wood_planks"}},
  };
  const std::string value = lowerAscii(surfaceTag);
  for (const auto& [category, values] : kTable)
    if (std::find(values.begin(), values.end(), value) != values.end()) return category;
  return "other";
}

const std::vector<std::pair<std::string_view, std::string_view>>& surfaceColours() {
  static const std::vector<std::pair<std::string_view, std::string_view>> kColours = {
      {"paved", "#94a3b8"}, {"compacted", "#d4a574"}, {"gravel", "#a0826d"}, {"dirt", "#8b5a3c"},
      {"grass", "#84cc16"}, {"sand", "#fbbf24"},      {"wood", "#a16207"}};
  return kColours;
}

std::string_view surfaceColour(std::string_view category) {
  for (const auto& [name, colour] : surfaceColours())
    if (name == category) return colour;
  return "#64748b";
}

json surfaceFeature(const SurfaceSegment& segment) {
  json coordinates = json::array();
  for (const auto& [lon, lat] : segment.line) coordinates.push_back({lon, lat});
  json properties = {{"surface", segment.surface}, {"category", segment.category}, {"highway", segment.highway}};
  if (segment.name) properties["name"] = *segment.name;
  return {{"type", "Feature"},
          {"geometry", {{"type", "LineString"}, {"coordinates", std::move(coordinates)}}},
          {"properties", std::move(properties)}};
}

json surfaceFeatureCollection(const std::vector<SurfaceSegment>& segments) {
  json features = json::array();
  for (const SurfaceSegment& s : segments) features.push_back(surfaceFeature(s));
  return {{"type", "FeatureCollection"}, {"features", std::move(features)}};
}

std::optional<SurfaceSegment> surfaceFromFeature(const json& feature) {
  if (!feature.is_object()) return std::nullopt;
  const auto geometry = feature.find("geometry");
  const auto properties = feature.find("properties");
  if (geometry == feature.end() || !geometry->is_object() || properties == feature.end() ||
      !properties->is_object())
    return std::nullopt;
  const auto coordinates = geometry->find("coordinates");
  if (coordinates == geometry->end() || !coordinates->is_array()) return std::nullopt;
  SurfaceSegment segment;
  for (const json& point : *coordinates) {
    if (!point.is_array() || point.size() < 2 || !finite(point[0]) || !finite(point[1])) return std::nullopt;
    const double lon = point[0].get<double>(), lat = point[1].get<double>();
    if (!validPoint(lon, lat)) return std::nullopt;
    segment.line.emplace_back(lon, lat);
  }
  const OsmTags props = readTags(*properties);
  const auto surface = props.find("surface");
  if (segment.line.size() < 2 || surface == props.end()) return std::nullopt;
  segment.surface = surface->second;
  segment.category = std::string(surfaceCategory(segment.surface));
  if (const auto h = props.find("highway"); h != props.end()) segment.highway = h->second;
  if (const auto n = props.find("name"); n != props.end()) segment.name = n->second;
  return segment;
}

std::optional<std::vector<SurfaceSegment>> parseSurfaceAnswer(std::string_view text) {
  const json answer = json::parse(text, nullptr, false);
  if (answer.is_discarded()) return std::nullopt;
  std::vector<SurfaceSegment> out;
  if (!answer.is_object()) return out;
  const auto elements = answer.find("elements");
  if (elements == answer.end() || !elements->is_array()) return out;
  for (const json& element : *elements) {
    if (!element.is_object()) continue;
    const auto type = element.find("type");
    if (type == element.end() || *type != "way") continue;
    const auto tagsIt = element.find("tags");
    if (tagsIt == element.end()) continue;
    OsmTags tags = readTags(*tagsIt);
    const auto surface = tags.find("surface");
    if (surface == tags.end()) continue;
    const auto geometry = element.find("geometry");
    if (geometry == element.end() || !geometry->is_array()) continue;
    SurfaceSegment segment;
    segment.line.reserve(geometry->size());
    for (const json& point : *geometry) {
      if (!point.is_object()) continue;
      const auto lat = point.find("lat");
      const auto lon = point.find("lon");
      if (lat == point.end() || lon == point.end() || !finite(*lat) || !finite(*lon)) continue;
      if (!validPoint(lon->get<double>(), lat->get<double>())) continue;
      segment.line.emplace_back(lon->get<double>(), lat->get<double>());
    }
    if (segment.line.size() < 2) continue;
    segment.surface = surface->second;
    segment.category = std::string(surfaceCategory(segment.surface));
    if (const auto h = tags.find("highway"); h != tags.end()) segment.highway = h->second;
    if (const auto n = tags.find("name"); n != tags.end()) segment.name = n->second;
    out.push_back(std::move(segment));
  }
  return out;
}

}  // namespace crestova
