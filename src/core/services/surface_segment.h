#pragma once
// Road surfaces: the category of an OpenStreetMap surface value, its line colour, the segment record
// and the reading of an Overpass answer with way geometries.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crestova {

// "paved", "compacted", "gravel", "dirt", "grass", "sand", "wood" or "other"; case is ignored.
std::string_view surfaceCategory(std::string_view surfaceTag);
// "#94a3b8", ...; "#64748b" for "other" and anything unknown.
std::string_view surfaceColour(std::string_view category);
// The categories with their colours, in table order, without "other".
const std::vector<std::pair<std::string_view, std::string_view>>& surfaceColours();

struct SurfaceSegment {
  std::vector<std::pair<double, double>> line;  // lon, lat in the way's order
  std::string surface;                          // the tag as written
  std::string category;
  std::string highway;
  std::optional<std::string> name;

  friend bool operator==(const SurfaceSegment&, const SurfaceSegment&) = default;
};

nlohmann::json surfaceFeature(const SurfaceSegment& segment);
nlohmann::json surfaceFeatureCollection(const std::vector<SurfaceSegment>& segments);
std::optional<SurfaceSegment> surfaceFromFeature(const nlohmann::json& feature);

// Ways with a surface tag and at least two valid geometry points; none when the text is not JSON.
std::optional<std::vector<SurfaceSegment>> parseSurfaceAnswer(std::string_view text);

}  // namespace crestova
