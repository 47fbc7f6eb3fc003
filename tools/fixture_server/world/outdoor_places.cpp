/*
 * Turns the relief and the base map into OpenStreetMap-like nodes and ways. Summits come from a
 * scan of a height grid, huts from the lake shores, and the ways with their fountains, springs and
 * shelters from the road lines. One node counter runs through all these steps and ways have their
 * own, so ids follow from the order of the steps and of the input.
 */
#include "fixture_server/world/outdoor_places.h"

#include <algorithm>
#include <cmath>

#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {

// Grid step in degrees: near latitude 45.9 about 0.31 km east-west and 0.44 km north-south.
constexpr double kCellDeg = 0.004;

// Flat-earth distance: longitude shrinks with the cosine of the first point's latitude, which is
// close enough over the few kilometres compared here.
double kmBetween(double lon1, double lat1, double lon2, double lat2) {
  const double dx = (lon2 - lon1) * 111.32 * std::cos(lat1 * 3.14159265358979 / 180.0);
  const double dy = (lat2 - lat1) * 111.2;
  return std::hypot(dx, dy);
}

std::string heightTag(double metres) { return std::to_string(static_cast<int>(std::lround(metres))); }

// Summits: cells higher than every cell within 4 cells, above 1800 m, at least 2.5 km apart, highest first.
std::vector<OsmNode> summits(std::int64_t& nextId) {
  const double west = kRangeCentreLon - kRangeHalfWidthLon, south = kRangeCentreLat - kRangeHalfHeightLat;
  const int columns = static_cast<int>(2 * kRangeHalfWidthLon / kCellDeg);
  const int rows = static_cast<int>(2 * kRangeHalfHeightLat / kCellDeg);
  std::vector<double> h(static_cast<std::size_t>(columns * rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) h[r * columns + c] = heightAt(west + c * kCellDeg, south + r * kCellDeg);
  struct Top {
    double lon, lat, height;
  };
  std::vector<Top> tops;
  constexpr int kReach = 4;
  // The outer kReach cells are skipped so that the neighbour lookups below stay inside h.
  for (int r = kReach; r < rows - kReach; ++r) {
    for (int c = kReach; c < columns - kReach; ++c) {
      const double here = h[r * columns + c];
      if (here < 1800) continue;
      bool highest = true;
      // An equal neighbour also rules a cell out, so a flat top spanning several cells yields no
      // summit.
      for (int dr = -kReach; dr <= kReach && highest; ++dr)
        for (int dc = -kReach; dc <= kReach && highest; ++dc)
          if ((dr != 0 || dc != 0) && h[(r + dr) * columns + c + dc] >= here) highest = false;
      if (highest) tops.push_back({west + c * kCellDeg, south + r * kCellDeg, here});
    }
  }
  // Highest first matters: the spacing filter below is greedy, so of two close tops the higher one
  // stays.
  std::sort(tops.begin(), tops.end(), [](const Top& a, const Top& b) { return a.height > b.height; });
  std::vector<OsmNode> out;
  std::vector<Top> kept;
  static const char* kNames[] = {"Pointe", "Mont", "Dent", "Aiguille", "Tête", "Grand Pic"};
  for (const Top& top : tops) {
    if (std::any_of(kept.begin(), kept.end(),
                    [&](const Top& k) { return kmBetween(k.lon, k.lat, top.lon, top.lat) < 2.5; }))
      continue;
    kept.push_back(top);
    // kept already holds this top, so its size is a rank from 1: the first becomes "Mont 1", the
    // sixth "Pointe 6", the eighth "Dent 8".
    OsmNode node{nextId++, top.lon, top.lat, {{"natural", "peak"}, {"ele", heightTag(top.height)}}};
    // Every seventh summit has no name, as many minor tops in OpenStreetMap.
    if (kept.size() % 7 != 0)
      node.tags["name"] = std::string(kNames[kept.size() % 6]) + " " + std::to_string(kept.size());
    out.push_back(std::move(node));
  }
  return out;
}

// The feature needs geometry and coordinates: operator[] on a const json does not add missing
// keys.
std::vector<std::pair<double, double>> lineOf(const nlohmann::json& feature) {
  std::vector<std::pair<double, double>> points;
  for (const auto& p : feature["geometry"]["coordinates"]) points.emplace_back(p[0].get<double>(), p[1].get<double>());
  return points;
}

// A trail's surface by height: rock high up, gravel on the slopes, earth below.
std::string trailSurface(double height) {
  // Both limits are exclusive: exactly 2500 m is still gravel and exactly 1700 m is ground.
  if (height > 2500) return "rock";
  if (height > 1700) return "gravel";
  return "ground";
}

}  // namespace

OutdoorPlaces buildOutdoorPlaces(const WorldFeatures& world) {
  OutdoorPlaces places;
  std::int64_t nextId = 100000001;
  places.nodes = summits(nextId);

  int lakeNumber = 0;
  for (const Lake& lake : findLakes()) {
    // Skipped before counting, so lakeNumber has no gaps; max_element below also needs a non-empty
    // ring.
    if (lake.shore.empty()) continue;
    ++lakeNumber;
    // The hut stands a little above the northern shore.
    const auto north = *std::max_element(lake.shore.begin(), lake.shore.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    // 0.0012 degrees of latitude is about 130 m north; the hut's height is read there, not taken
    // from the lake level.
    const double lat = north.second + 0.0012;
    std::map<std::string, std::string> tags = {{"tourism", lakeNumber % 4 == 0 ? "wilderness_hut" : "alpine_hut"},
                                               {"name", "Refuge du " + lake.name},
                                               {"ele", heightTag(heightAt(north.first, lat))}};
    // Some huts are also mapped as shelters: they count as huts.
    if (lakeNumber % 3 == 0) tags["amenity"] = "shelter";
    places.nodes.push_back({nextId++, north.first, lat, std::move(tags)});
  }

  std::int64_t wayId = 200000001;
  int trailNumber = 0;
  for (const auto& road : world.roads["features"]) {
    const auto points = lineOf(road);
    // Beyond dropping degenerate lines, this keeps front() and the indexed points below valid.
    if (points.size() < 2) continue;
    const bool primary = road["properties"]["class"] == "primary";
    if (primary) {
      places.ways.push_back({wayId++, {{"highway", "secondary"}, {"surface", "asphalt"}}, points});
      // A fountain where the road starts (the village end).
      places.nodes.push_back({nextId++, points.front().first, points.front().second, {{"amenity", "drinking_water"}}});
      continue;
    }
    ++trailNumber;
    // Split the trail where its surface changes.
    std::vector<std::pair<double, double>> piece{points.front()};
    std::string surface = trailSurface(heightAt(points.front().first, points.front().second));
    for (std::size_t i = 1; i < points.size(); ++i) {
      piece.push_back(points[i]);
      const std::string here = trailSurface(heightAt(points[i].first, points[i].second));
      // The point where the surface changes closes one piece and opens the next, so the ways join.
      // Heights 1600, 1650, 1750, 1800 give a ground way of the first three points and a gravel
      // way of the last two. A change at the very last point leaves a single-point piece, which is
      // dropped.
      if (here != surface || i + 1 == points.size()) {
        places.ways.push_back({wayId++, {{"highway", "path"}, {"surface", surface}}, piece});
        piece = {points[i]};
        surface = here;
      }
    }
    // A spring a third of the way up, a shelter two thirds up.
    const auto spring = points[points.size() / 3];
    places.nodes.push_back({nextId++, spring.first, spring.second, {{"natural", "spring"}}});
    // Both positions count points, not distance: 9 points give indices 3 and 6, and the minimum of
    // 2 gives 0 and 1.
    const auto shelter = points[points.size() * 2 / 3];
    places.nodes.push_back({nextId++, shelter.first, shelter.second,
                            {{"amenity", "shelter"}, {"name", "Abri " + std::to_string(trailNumber)}}});
  }
  return places;
}

}  // namespace crestova::fixture
