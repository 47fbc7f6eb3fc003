/*
 * Derives a whole base map from the synthetic relief as GeoJSON: land cover from contoured fields,
 * lakes from filled hollows, and roads and trails from least-cost paths. buildWorldFeatures()
 * samples one coarse grid and works in its cells, turning them into degrees only on output. The
 * order matters: the lakes must be known before the trails that lead to them, and the roads must
 * exist before trails can branch off. findLakes() samples the same area for itself and then a fine
 * grid around each hollow.
 */
#include "fixture_server/world/map_features.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "fixture_server/world/contours.h"
#include "fixture_server/world/height_grid.h"
#include "fixture_server/world/least_cost_path.h"
#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The area the base map covers: the range and its foothills.
constexpr double kWest = kRangeCentreLon - kRangeHalfWidthLon - 0.3;
constexpr double kEast = kRangeCentreLon + kRangeHalfWidthLon + 0.3;
constexpr double kSouth = kRangeCentreLat - kRangeHalfHeightLat - 0.2;
constexpr double kNorth = kRangeCentreLat + kRangeHalfHeightLat + 0.2;
constexpr double kCellMetres = 250.0;

// Five decimals are about 1 m, fine enough for cells of 250 m and for the 25 m cells of the lakes.
double rounded(double v) { return std::round(v * 1e5) / 1e5; }

nlohmann::json position(double lon, double lat) {
  return nlohmann::json::array({rounded(lon), rounded(lat)});
}

nlohmann::json ringJson(const HeightGrid& grid, const Ring& ring) {
  nlohmann::json out = nlohmann::json::array();
  for (const GridPoint& p : ring) out.push_back(position(grid.lon(p.x), grid.lat(p.y)));
  // GeoJSON wants the first position repeated at the end, while a Ring closes implicitly. The ring
  // must not be empty.
  out.push_back(out.front());
  return out;
}

nlohmann::json polygonFeature(const HeightGrid& grid, const Polygon& polygon, nlohmann::json properties) {
  // GeoJSON expects the outer ring first and the holes after it.
  nlohmann::json rings = nlohmann::json::array({ringJson(grid, polygon.outer)});
  for (const Ring& hole : polygon.holes) rings.push_back(ringJson(grid, hole));
  return {{"type", "Feature"},
          {"properties", std::move(properties)},
          {"geometry", {{"type", "Polygon"}, {"coordinates", std::move(rings)}}}};
}

nlohmann::json featureCollection(nlohmann::json features) {
  return {{"type", "FeatureCollection"}, {"features", std::move(features)}};
}

// Land cover classes as fields that are positive inside; the height bands waver a little so the
// edges do not trace exact contour lines.
double landcoverField(const std::string& kind, double h, double lon, double lat) {
  // Neighbouring classes share the same shifted limit, so they meet without gap or overlap: with a
  // waver of 50, meadow ends and rock begins at 2650 m.
  const double waver = 120.0 * variation(lon, lat, 3.0, 1);
  if (kind == "forest") {
    const double band = std::min(h - 780.0 - waver, 1950.0 + waver - h) / 100.0;
    const double clearing = (variation(lon, lat, 1.5, 2) + 0.55) * 4.0;
    const double foothills =
        std::min((variation(lon, lat, 4.0, 3) - 0.2) * 5.0, (mountainWeight(lon, lat) - 0.03) * 30.0);
    // min() intersects fields and max() joins them: forest is the height band or the foothill
    // woods, cut wherever the clearing field is negative.
    return std::min(std::max(band, foothills), clearing);
  }
  if (kind == "meadow") return std::min(h - 1950.0 - waver, 2600.0 + waver - h) / 100.0;
  if (kind == "rock") return std::min(h - 2600.0 - waver, 3250.0 + waver - h) / 100.0;
  return (h - 3250.0 - waver) / 100.0;  // glacier
}

// Corner cutting: each round replaces every segment by its points at one and three quarters and
// keeps both ends, so roads still start and finish where they should. A line of n points grows to
// 2n per round, so 3 points become 24 after three rounds. A line of two points has no corner and
// is returned as it is.
std::vector<std::pair<double, double>> chaikin(std::vector<std::pair<double, double>> line, int rounds) {
  for (int r = 0; r < rounds && line.size() > 2; ++r) {
    std::vector<std::pair<double, double>> out{line.front()};
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      const auto [ax, ay] = line[i];
      const auto [bx, by] = line[i + 1];
      out.emplace_back(0.75 * ax + 0.25 * bx, 0.75 * ay + 0.25 * by);
      out.emplace_back(0.25 * ax + 0.75 * bx, 0.25 * ay + 0.75 * by);
    }
    out.push_back(line.back());
    line = std::move(out);
  }
  return line;
}

nlohmann::json lineFeature(const std::vector<std::pair<double, double>>& line, const std::string& kind) {
  nlohmann::json coordinates = nlohmann::json::array();
  for (const auto& [lon, lat] : line) coordinates.push_back(position(lon, lat));
  return {{"type", "Feature"},
          {"properties", {{"class", kind}}},
          {"geometry", {{"type", "LineString"}, {"coordinates", std::move(coordinates)}}}};
}

std::vector<std::pair<double, double>> toLonLat(const HeightGrid& grid, const std::vector<GridCell>& cells) {
  std::vector<std::pair<double, double>> line;
  for (const GridCell& c : cells) line.emplace_back(grid.lon(c.column), grid.lat(c.row));
  return line;
}

// Where a ray from the centre at `bearing` degrees leaves the mountains.
GridCell gateway(const HeightGrid& grid, double bearing) {
  const double a = bearing * kPi / 180.0;
  double lon = kRangeCentreLon;
  double lat = kRangeCentreLat;
  for (double t = 0.0; t < 1.5; t += 0.005) {
    // The bearing runs clockwise from north, so sine goes with longitude and cosine with latitude.
    // The ray is scaled to the range's width and height, which makes it follow an ellipse's
    // proportions, not a true compass angle.
    lon = kRangeCentreLon + std::sin(a) * t * (kRangeHalfWidthLon + 0.25);
    lat = kRangeCentreLat + std::cos(a) * t * (kRangeHalfHeightLat + 0.18);
    if (mountainWeight(lon, lat) < 0.05) break;
  }
  const GridPoint p = grid.toGrid(lon, lat);
  // The ray can run past the grid before it meets low ground, so the cell is clamped to the
  // border.
  return {std::clamp(static_cast<int>(std::lround(p.x)), 0, grid.columns() - 1),
          std::clamp(static_cast<int>(std::lround(p.y)), 0, grid.rows() - 1)};
}

// The lowest points of the main valleys, at least 10 km apart.
std::vector<GridCell> valleyVillages(const HeightGrid& grid) {
  std::vector<GridCell> lows;
  // 16 cells are 4 km. Keeping that margin from the border lets the window below read heights
  // without a bounds check.
  constexpr int kReach = 16;
  for (int r = kReach; r < grid.rows() - kReach; r += 2) {
    for (int c = kReach; c < grid.columns() - kReach; c += 2) {
      const double h = grid.at(c, r);
      if (h > 1250.0 || mountainWeight(grid.lon(c), grid.lat(r)) < 0.75) continue;
      bool lowest = true;
      for (int dr = -kReach; dr <= kReach && lowest; dr += 2) {
        for (int dc = -kReach; dc <= kReach; dc += 2) {
          // An equal height also disqualifies, so of two equally low points in one window neither
          // is taken.
          if ((dr != 0 || dc != 0) && grid.at(c + dc, r + dr) <= h) {
            lowest = false;
            break;
          }
        }
      }
      if (lowest) lows.push_back({c, r});
    }
  }
  // Lowest first, because the selection below is greedy: of several crowded low points the deepest
  // one wins.
  std::sort(lows.begin(), lows.end(),
            [&](GridCell a, GridCell b) { return grid.at(a.column, a.row) < grid.at(b.column, b.row); });
  std::vector<GridCell> villages;
  // 10 km at 250 m per cell is 40 cells.
  const double minCells = 10000.0 / kCellMetres;
  for (const GridCell& low : lows) {
    const bool crowded = std::any_of(villages.begin(), villages.end(), [&](GridCell v) {
      return std::hypot(v.column - low.column, v.row - low.row) < minCells;
    });
    if (!crowded && villages.size() < 7) villages.push_back(low);
  }
  return villages;
}

constexpr std::array<const char*, 10> kLakeNames = {
    "Lac Bleu",  "Lac Vert",   "Lac Noir", "Lac de la Combe", "Lac des Fées",
    "Lac Blanc", "Lac du Col", "Lac Long", "Lac des Chamois", "Lac Sombre"};

}  // namespace

std::vector<Lake> findLakes() {
  const HeightGrid grid = HeightGrid::covering(kWest, kSouth, kEast, kNorth, kCellMetres);
  struct Candidate {
    int column, row;
    double enclosure;  // how far the surroundings rise above the hollow
  };
  std::vector<Candidate> candidates;
  // A window of 1 km each way, much smaller than for villages, because lakes sit in small hollows.
  constexpr int kReach = 4;
  for (int r = kReach; r < grid.rows() - kReach; ++r) {
    for (int c = kReach; c < grid.columns() - kReach; ++c) {
      const double h = grid.at(c, r);
      if (mountainWeight(grid.lon(c), grid.lat(r)) < 0.7) continue;
      bool lowest = true;
      double rim = std::numeric_limits<double>::infinity();
      for (int dr = -kReach; dr <= kReach && lowest; ++dr) {
        for (int dc = -kReach; dc <= kReach; ++dc) {
          if (dr == 0 && dc == 0) continue;
          const double other = grid.at(c + dc, r + dr);
          if (other <= h) {
            lowest = false;
            break;
          }
          // Only the outermost square of the window counts as the rim, and its lowest point
          // decides. A hollow at 2000 m whose rim dips to 2035 m has an enclosure of 35.
          if (std::max(std::abs(dr), std::abs(dc)) == kReach) rim = std::min(rim, other);
        }
      }
      if (lowest) candidates.push_back({c, r, rim - h});
    }
  }
  // Best enclosed hollows first, since they get the names and push out their neighbours. Ties go
  // by row and then column, which keeps the result the same on every run; std::sort alone promises
  // no order for equals.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.enclosure != b.enclosure ? a.enclosure > b.enclosure
                                      : a.row * 100000 + a.column < b.row * 100000 + b.column;
  });

  std::vector<Lake> lakes;
  for (const Candidate& candidate : candidates) {
    // There is one name per lake, so this also keeps the name lookup below in range.
    if (lakes.size() >= kLakeNames.size()) break;
    const double lon = grid.lon(candidate.column);
    const double lat = grid.lat(candidate.row);
    const bool crowded = std::any_of(lakes.begin(), lakes.end(), [&](const Lake& l) {
      // The factors turn degrees into kilometres, so a hollow within 6 km of a lake already kept
      // is skipped.
      return std::hypot((l.lon - lon) * 77.5, (l.lat - lat) * 111.2) < 6.0;
    });
    if (crowded) continue;
    // A finer grid around the hollow; raise the water until it would spill out of the window.
    const HeightGrid local = HeightGrid::covering(lon - 0.016, lat - 0.011, lon + 0.016, lat + 0.011, 25.0);
    int lowC = local.columns() / 2;
    int lowR = local.rows() / 2;
    // The coarse point can miss the true bottom, so the lowest fine point within 12 cells, 300 m,
    // each way is taken instead.
    for (int r = local.rows() / 2 - 12; r <= local.rows() / 2 + 12; ++r) {
      for (int c = local.columns() / 2 - 12; c <= local.columns() / 2 + 12; ++c) {
        if (local.at(c, r) < local.at(lowC, lowR)) {
          lowC = c;
          lowR = r;
        }
      }
    }
    const double bottom = local.at(lowC, lowR);
    const GridPoint low{static_cast<double>(lowC), static_cast<double>(lowR)};
    const double cellArea = local.cellWidthMetres() * local.cellHeightMetres();
    Polygon best;
    double bestLevel = 0.0;
    // The water rises 3 m at a time and the last level that held is kept: if 12 m holds and 15 m
    // spills, the lake is 12 m deep. The first failure ends the search, as higher water would only
    // spread further.
    for (double depth = 3.0; depth <= 45.0; depth += 3.0) {
      const double level = bottom + depth;
      // The field is the water's depth, positive where the ground lies below the level. Other
      // hollows in the window can flood too, so the ring around the low point is picked out
      // afterwards.
      const auto polygons = contourPolygons(
          local.columns(), local.rows(), [&](int c, int r) { return level - local.at(c, r); }, 4.0, 0.4);
      const Polygon* around = nullptr;
      for (const Polygon& p : polygons) {
        if (ringContains(p.outer, low)) around = &p;
      }
      if (around == nullptr) break;
      const bool spills = std::any_of(around->outer.begin(), around->outer.end(), [&](const GridPoint& p) {
        // Contours close along the window's border, so a ring within one cell of it may follow the
        // window and not a real shore.
        return p.x < 1.0 || p.y < 1.0 || p.x > local.columns() - 2.0 || p.y > local.rows() - 2.0;
      });
      // Past 900000 square metres the lake stops growing but is not dropped: the level before is
      // used.
      if (spills || signedArea(around->outer) * cellArea > 900000.0) break;
      best = *around;
      bestLevel = level;
    }
    // No usable level, or less than 20000 square metres. The name is not used up, because it is
    // chosen by the number of lakes kept.
    if (best.outer.empty() || signedArea(best.outer) * cellArea < 20000.0) continue;
    Lake lake;
    lake.name = kLakeNames[lakes.size()];
    lake.lon = local.lon(lowC);
    lake.lat = local.lat(lowR);
    lake.level = bestLevel;
    for (const GridPoint& p : best.outer) lake.shore.emplace_back(local.lon(p.x), local.lat(p.y));
    // Closed explicitly here, unlike a Ring, so the shore can be written out as a GeoJSON ring
    // unchanged.
    lake.shore.push_back(lake.shore.front());
    lakes.push_back(std::move(lake));
  }
  return lakes;
}

WorldFeatures buildWorldFeatures() {
  WorldFeatures world;
  const HeightGrid grid = HeightGrid::covering(kWest, kSouth, kEast, kNorth, kCellMetres);

  nlohmann::json cover = nlohmann::json::array();
  for (const std::string kind : {"forest", "meadow", "rock", "glacier"}) {
    // Patches under 3 cells, 187500 square metres, are dropped, and outlines may shift by up to
    // 0.3 cells, 75 m.
    const auto polygons = contourPolygons(
        grid.columns(), grid.rows(),
        [&](int c, int r) { return landcoverField(kind, grid.at(c, r), grid.lon(c), grid.lat(r)); }, 3.0,
        0.3);
    for (const Polygon& p : polygons) cover.push_back(polygonFeature(grid, p, {{"class", kind}}));
  }
  world.landcover = featureCollection(std::move(cover));

  nlohmann::json water = nlohmann::json::array();
  const std::vector<Lake> lakes = findLakes();
  for (const Lake& lake : lakes) {
    nlohmann::json ring = nlohmann::json::array();
    for (const auto& [lon, lat] : lake.shore) ring.push_back(position(lon, lat));
    water.push_back(
        {{"type", "Feature"},
         {"properties", {{"class", "lake"}, {"name", lake.name}, {"ele", std::round(lake.level)}}},
         {"geometry", {{"type", "Polygon"}, {"coordinates", nlohmann::json::array({ring})}}}});
  }
  world.water = featureCollection(std::move(water));

  // Roads: villages on the valley floors, joined to each other (a spanning tree) and each to the
  // nearest way out of the mountains. Trails climb from the roads to the lakes.
  nlohmann::json roads = nlohmann::json::array();
  // The cells of all roads before smoothing, from which each trail picks its starting point.
  std::vector<GridCell> roadCells;
  auto addRoad = [&](GridCell from, GridCell to) {
    const auto path = leastCostPath(grid, from, to, roadCost());
    // A line needs two positions; an unreachable goal or a town already at its exit gives fewer.
    if (path.size() < 2) return;
    roadCells.insert(roadCells.end(), path.begin(), path.end());
    roads.push_back(lineFeature(chaikin(toLonLat(grid, path), 3), "primary"));
  };
  const std::vector<GridCell> towns = valleyVillages(grid);
  std::vector<GridCell> exits;
  // Eight bearings 45 degrees apart, from 20 to 335.
  for (int k = 0; k < 8; ++k) exits.push_back(gateway(grid, 20.0 + 45.0 * k));
  auto apart = [](GridCell a, GridCell b) { return std::hypot(a.column - b.column, a.row - b.row); };
  std::vector<bool> joined(towns.size(), false);
  if (!towns.empty()) joined[0] = true;
  // Prim's algorithm: each round links the closest pair of one joined and one unjoined town, so n
  // towns get n - 1 links and no loops. Closeness is the straight distance in cells; the relief
  // only shapes the road afterwards.
  for (std::size_t added = 1; added < towns.size(); ++added) {
    std::size_t bestFrom = 0;
    std::size_t bestTo = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < towns.size(); ++i) {
      for (std::size_t j = 0; j < towns.size(); ++j) {
        if (joined[i] && !joined[j] && apart(towns[i], towns[j]) < bestDistance) {
          bestDistance = apart(towns[i], towns[j]);
          bestFrom = i;
          bestTo = j;
        }
      }
    }
    joined[bestTo] = true;
    addRoad(towns[bestFrom], towns[bestTo]);
  }
  for (const GridCell& town : towns) {
    const GridCell exit = *std::min_element(
        exits.begin(), exits.end(), [&](GridCell a, GridCell b) { return apart(a, town) < apart(b, town); });
    addRoad(town, exit);
  }
  for (const Lake& lake : lakes) {
    // With no road there is nothing to climb from, and min_element would return an end iterator
    // that must not be dereferenced.
    if (roadCells.empty()) break;
    const GridPoint p = grid.toGrid(lake.lon, lake.lat);
    // The lake was placed on its own fine grid, so its position is rounded to the nearest cell of
    // this one.
    const GridCell at{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    const GridCell nearest =
        *std::min_element(roadCells.begin(), roadCells.end(), [&](GridCell a, GridCell b) {
          return std::hypot(a.column - at.column, a.row - at.row) <
                 std::hypot(b.column - at.column, b.row - at.row);
        });
    // Searched from the road up to the lake, because trailCost() charges climbing more than
    // descending and the reverse search could choose another way.
    const auto path = leastCostPath(grid, nearest, at, trailCost());
    if (path.size() > 1) roads.push_back(lineFeature(chaikin(toLonLat(grid, path), 2), "path"));
  }
  world.roads = featureCollection(std::move(roads));
  return world;
}

}  // namespace crestova::fixture
