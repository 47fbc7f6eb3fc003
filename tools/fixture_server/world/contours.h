#pragma once
// Polygons around the regions of a grid where a value is positive (marching squares), with holes
// assigned to the ring around them: forests, meadows and lakes follow the relief's contours.

#include <functional>
#include <vector>

#include "fixture_server/world/height_grid.h"

namespace crestova::fixture {

using Ring = std::vector<GridPoint>;  // closed implicitly: the last point joins the first

struct Polygon {
  Ring outer;               // counter-clockwise
  std::vector<Ring> holes;  // clockwise
};

// Regions where value(column, row) > 0 over a columns x rows grid; outside the grid counts as not
// positive, so every ring closes. Rings under minArea square cells are dropped; the rest are
// simplified to within `tolerance` cells.
std::vector<Polygon> contourPolygons(int columns, int rows, const std::function<double(int, int)>& value,
                                     double minArea, double tolerance);

double signedArea(const Ring& ring);  // positive when counter-clockwise
bool ringContains(const Ring& ring, GridPoint p);

}  // namespace crestova::fixture
