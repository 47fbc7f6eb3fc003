#pragma once
// Heights of the synthetic relief sampled on a regular longitude/latitude grid.

#include <cstddef>
#include <vector>

namespace crestova::fixture {

struct GridPoint {
  double x = 0.0;  // column, fractional
  double y = 0.0;  // row, fractional; rows go north
};

class HeightGrid {
 public:
  // Columns and rows of points from (west, south) with the given steps in degrees.
  HeightGrid(double west, double south, double stepLon, double stepLat, int columns, int rows);
  // A grid of cells about `cellMetres` wide covering the box.
  static HeightGrid covering(double west, double south, double east, double north, double cellMetres);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  double lon(double column) const { return west_ + column * stepLon_; }
  double lat(double row) const { return south_ + row * stepLat_; }
  double stepLon() const { return stepLon_; }
  double stepLat() const { return stepLat_; }
  double cellWidthMetres() const;
  double cellHeightMetres() const;
  GridPoint toGrid(double lonValue, double latValue) const;

  double at(int column, int row) const { return heights_[index(column, row)]; }
  std::size_t index(int column, int row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

 private:
  double west_, south_, stepLon_, stepLat_;
  int columns_, rows_;
  std::vector<double> heights_;
};

}  // namespace crestova::fixture
