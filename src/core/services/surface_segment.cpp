/*
 * Turns ways with a surface tag into segments, sorts the tag values into a few categories with a
 * colour each, and converts segments to GeoJSON and back. Segments from an Overpass answer and
 * from a stored feature meet the same two conditions: at least two points and a surface value. The
 * category is derived from that value in both cases, so it follows the table in surfaceCategory.
 */
#include "services/surface_segment.h"

#include <algorithm>
#include <cmath>

#include "services/geojson_feature.h"
#include "services/overpass_elements.h"
#include "services/poi_record.h"

namespace crestova {
namespace {

using nlohmann::json;

// Changes A to Z only, whatever the locale, and leaves the bytes of other UTF-8 characters as they
// are.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

}  // namespace

std::string_view surfaceCategory(std::string_view surfaceTag) {
  // The views point to string literals, so the returned category stays valid for the whole run. A
  // category added here also needs a colour in surfaceColours, or it is drawn in the fallback
  // colour.
  static const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> kTable = {
      {"paved", {"asphalt", "concrete", "paving_stones", "paved", "sett", "cobblestone", "metal"}},
      {"compacted", {"compacted", "fine_gravel"}},
      {"gravel", {"gravel", "pebblestone", "rock"}},
      {"dirt", {"dirt", "earth", "ground", "mud", "unpaved"}},
      {"grass", {"grass"}},
      {"sand", {"sand"}},
      {"wood", {"wood", "wood_planks"}},
  };
  // The whole value has to match, apart from case: "Asphalt" is paved, but "asphalt;gravel" is
  // other.
  const std::string value = lowerAscii(surfaceTag);
  for (const auto& [category, values] : kTable)
    if (std::find(values.begin(), values.end(), value) != values.end()) return category;
  return "other";
}

// Holds no entry for "other"; code that goes through this list has to supply that colour itself,
// as surfaceColour does.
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
  // Longitude comes first, as GeoJSON requires.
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
  const auto parts = featureParts(feature);
  if (!parts || !parts->coordinates->is_array()) return std::nullopt;
  SurfaceSegment segment;
  // One unreadable point rejects the whole segment; skipping it would join its neighbours with a
  // line that is not in the data.
  for (const json& point : *parts->coordinates) {
    const auto position = positionOf(point);
    if (!position) return std::nullopt;
    segment.line.push_back(*position);
  }
  // Going through readTags means a number or boolean is accepted as text here, just as in an
  // Overpass answer.
  const OsmTags props = readTags(*parts->properties);
  const auto surface = props.find("surface");
  if (segment.line.size() < 2 || surface == props.end()) return std::nullopt;
  segment.surface = surface->second;
  // The stored category is ignored and derived again, so cached segments follow later changes to
  // the table.
  segment.category = std::string(surfaceCategory(segment.surface));
  if (const auto h = props.find("highway"); h != props.end()) segment.highway = h->second;
  if (const auto n = props.find("name"); n != props.end()) segment.name = n->second;
  return segment;
}

std::optional<std::vector<SurfaceSegment>> parseSurfaceAnswer(std::string_view text) {
  std::vector<SurfaceSegment> out;
  const auto take = [&out](OverpassElement&& element) {
    // Nodes, ways without geometry and ways of a single point are passed over, since a line needs
    // two points. The check comes before the geometry is dereferenced and moved below.
    if (element.type != "way" || !element.geometry || element.geometry->size() < 2) return;
    OsmTags& tags = element.tags;
    const auto surface = tags.find("surface");
    if (surface == tags.end()) return;
    SurfaceSegment segment;
    segment.line = std::move(*element.geometry);
    segment.surface = surface->second;
    segment.category = std::string(surfaceCategory(segment.surface));
    // A missing highway tag leaves an empty text, while a missing name leaves the optional unset,
    // so surfaceFeature writes the first and omits the second.
    if (const auto h = tags.find("highway"); h != tags.end()) segment.highway = h->second;
    if (const auto n = tags.find("name"); n != tags.end()) segment.name = n->second;
    out.push_back(std::move(segment));
  };
  // The restart callback empties the list, so segments taken before a restart do not end up in the
  // result. An answer that was read but held no fitting way gives an empty list, not none.
  if (!readOverpassElements(text, take, [&out] { out.clear(); })) return std::nullopt;
  return out;
}

}  // namespace crestova
