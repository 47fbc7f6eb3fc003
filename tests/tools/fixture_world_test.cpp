// The fixture world's geometry helpers: contour polygons, least-cost paths and the lakes they make.
#include <gtest/gtest.h>

#include <cmath>

#include "fixture_server/world/contours.h"
#include "fixture_server/world/least_cost_path.h"
#include "fixture_server/world/map_features.h"
#include "fixture_server/world/synthetic_terrain.h"

namespace crestova::fixture {
namespace {

struct ContourCase {
  const char* name;
  std::function<double(double, double)> field;  // positive inside
  std::size_t polygons;
  std::size_t holes;
  double area;  // square cells, all outer rings minus holes
};

TEST(ContourPolygons, TraceRegionsWithTheirHolesAndAreas) {
  const double pi = 3.14159265358979323846;
  auto disc = [](double cx, double cy, double r) {
    return [=](double x, double y) { return r - std::hypot(x - cx, y - cy); };
  };
  const std::vector<ContourCase> cases = {
      {"disc", disc(30, 30, 12), 1, 0, pi * 144},
      {"annulus",
       [](double x, double y) {
         return std::min(15.0 - std::hypot(x - 30, y - 30), std::hypot(x - 30, y - 30) - 6.0);
       },
       1, 1, pi * (225 - 36)},
      {"two discs",
       [&](double x, double y) { return std::max(disc(15, 15, 8)(x, y), disc(45, 42, 10)(x, y)); }, 2, 0,
       pi * (64 + 100)},
      // Cut by the grid's edge: the ring closes along the border (the grid spans 0..60).
      {"disc over the edge", disc(0, 30, 10), 1, 0, pi * 100 / 2},
  };
  for (const ContourCase& c : cases) {
    const auto polygons = contourPolygons(
        61, 61, [&](int col, int row) { return c.field(col, row); }, 1.0, 0.0);
    ASSERT_EQ(polygons.size(), c.polygons) << c.name;
    std::size_t holes = 0;
    double area = 0.0;
    for (const Polygon& p : polygons) {
      EXPECT_GT(signedArea(p.outer), 0.0) << c.name << ": outer rings run counter-clockwise";
      area += signedArea(p.outer);
      for (const Ring& h : p.holes) {
        EXPECT_LT(signedArea(h), 0.0) << c.name << ": holes run clockwise";
        EXPECT_TRUE(ringContains(p.outer, h.front()));
        area += signedArea(h);
      }
      holes += p.holes.size();
    }
    EXPECT_EQ(holes, c.holes) << c.name;
    // Straight segments across cells cut a little off round shapes; the edge case is clipped at column 0.
    EXPECT_NEAR(area, c.area, c.area * 0.04) << c.name;
  }
}

TEST(ContourPolygons, SaddlesNeverCrossOrLeaveRingsOpen) {
  // A checkerboard of alternating signs is all saddles: every ring must still close on itself.
  const auto polygons = contourPolygons(
      20, 20,
      [](int c, int r) {
        return ((c / 2 + r / 2) % 2 == 0 ? 1.0 : -1.0) * (1.0 + 0.1 * ((c * 7 + r * 3) % 5));
      },
      0.0, 0.0);
  ASSERT_FALSE(polygons.empty());
  for (const Polygon& p : polygons) {
    EXPECT_GE(p.outer.size(), 3u);
    for (std::size_t i = 0; i < p.outer.size(); ++i) {
      const GridPoint& a = p.outer[i];
      const GridPoint& b = p.outer[(i + 1) % p.outer.size()];
      EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), 1.5) << "rings step from cell to neighbouring cell";
    }
  }
}

TEST(LeastCostPath, RoadsStayFlatterThanTheStraightLine) {
  // Across a stretch of the range, from one valley floor to another.
  const HeightGrid grid = HeightGrid::covering(6.62, 45.70, 7.08, 46.10, 250.0);
  GridCell low{0, 0};
  GridCell other{grid.columns() - 1, grid.rows() - 1};
  for (int r = 0; r < grid.rows(); ++r) {
    for (int c = 0; c < grid.columns() / 3; ++c) {
      if (grid.at(c, r) < grid.at(low.column, low.row)) low = {c, r};
    }
    for (int c = 2 * grid.columns() / 3; c < grid.columns(); ++c) {
      if (grid.at(c, r) < grid.at(other.column, other.row)) other = {c, r};
    }
  }
  const auto path = leastCostPath(grid, low, other, roadCost());
  ASSERT_GE(path.size(), 2u);
  EXPECT_EQ(path.front(), low);
  EXPECT_EQ(path.back(), other);
  double pathTop = 0.0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    pathTop = std::max(pathTop, grid.at(path[i].column, path[i].row));
    if (i > 0) {
      EXPECT_LE(std::abs(path[i].column - path[i - 1].column), 2);
      EXPECT_LE(std::abs(path[i].row - path[i - 1].row), 2);
    }
  }
  double lineTop = 0.0;
  for (int k = 0; k <= 200; ++k) {
    const double t = k / 200.0;
    lineTop =
        std::max(lineTop, grid.at(static_cast<int>(std::lround(low.column + t * (other.column - low.column))),
                                  static_cast<int>(std::lround(low.row + t * (other.row - low.row)))));
  }
  EXPECT_LT(pathTop, lineTop);
}

TEST(Lakes, LieInHollowsUnderTheirWaterLevel) {
  const std::vector<Lake> lakes = findLakes();
  ASSERT_GE(lakes.size(), 3u);
  for (const Lake& lake : lakes) {
    EXPECT_LT(heightAt(lake.lon, lake.lat), lake.level) << lake.name;
    EXPECT_GT(mountainWeight(lake.lon, lake.lat), 0.5) << lake.name;
    ASSERT_GE(lake.shore.size(), 4u);
    EXPECT_EQ(lake.shore.front(), lake.shore.back());
    // The shore is the water line: the ground there is at the lake's level (within the sampling).
    for (const auto& [lon, lat] : lake.shore) EXPECT_NEAR(heightAt(lon, lat), lake.level, 8.0) << lake.name;
  }
}

}  // namespace
}  // namespace crestova::fixture
