/*
 * Samples the relief once, in the constructor, so that later lookups are plain array reads.
 * Positions convert linearly between degrees and fractional columns and rows, and metres come from
 * a fixed length per degree of latitude and a cosine for longitude.
 */
#include "fixture_server/world/height_grid.h"

#include <cmath>

#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {
constexpr double kMetresPerDegLat = 111200.0;
constexpr double kPi = 3.14159265358979323846;
double metresPerDegLon(double lat) { return 111320.0 * std::cos(lat * kPi / 180.0); }
}  // namespace

HeightGrid::HeightGrid(double west, double south, double stepLon, double stepLat, int columns, int rows)
    : west_(west), south_(south), stepLon_(stepLon), stepLat_(stepLat), columns_(columns), rows_(rows) {
  heights_.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) heights_[index(c, r)] = heightAt(lon(c), lat(r));
  }
}

HeightGrid HeightGrid::covering(double west, double south, double east, double north, double cellMetres) {
  const double stepLat = cellMetres / kMetresPerDegLat;
  // One longitude step serves all rows, so cells are square only near the middle latitude.
  const double stepLon = cellMetres / metresPerDegLon((south + north) / 2.0);
  // One more point than cells: 1000 m at 300 m per cell needs 4 cells, so 5 points, and the last
  // may lie beyond the edge.
  const int columns = static_cast<int>(std::ceil((east - west) / stepLon)) + 1;
  const int rows = static_cast<int>(std::ceil((north - south) / stepLat)) + 1;
  return HeightGrid(west, south, stepLon, stepLat, columns, rows);
}

double HeightGrid::cellWidthMetres() const { return stepLon_ * metresPerDegLon(lat(rows_ / 2.0)); }

double HeightGrid::cellHeightMetres() const { return stepLat_ * kMetresPerDegLat; }

GridPoint HeightGrid::toGrid(double lonValue, double latValue) const {
  return {(lonValue - west_) / stepLon_, (latValue - south_) / stepLat_};
}

}  // namespace crestova::fixture
