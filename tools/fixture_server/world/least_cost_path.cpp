/*
 * Finds the cheapest route over a height grid with A*: cells leave a queue in order of cost so far
 * plus the straight distance left, and the route is read back from the goal through each cell's
 * predecessor. The caller's cost function decides what is cheap; roadCost() and trailCost() supply
 * two such functions that punish steepness differently.
 */
#include "fixture_server/world/least_cost_path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace crestova::fixture {

std::vector<GridCell> leastCostPath(const HeightGrid& grid, GridCell from, GridCell to,
                                    const StepCost& cost) {
  // The last eight are knight moves. They look only at the height where they land, not at the
  // cells they pass over.
  static constexpr int kMoves[16][2] = {{1, 0},  {-1, 0},  {0, 1},  {0, -1}, {1, 1},  {1, -1},
                                        {-1, 1}, {-1, -1}, {2, 1},  {2, -1}, {-2, 1}, {-2, -1},
                                        {1, 2},  {1, -2},  {-1, 2}, {-1, -2}};
  const int columns = grid.columns();
  const int rows = grid.rows();
  auto inside = [&](GridCell c) { return c.column >= 0 && c.row >= 0 && c.column < columns && c.row < rows; };
  if (!inside(from) || !inside(to)) return {};
  const double cw = grid.cellWidthMetres();
  const double ch = grid.cellHeightMetres();
  // In metres, like the step costs. Since a step costs at least its length, this never
  // overestimates, so a cell's cost is final once it leaves the queue.
  auto straight = [&](GridCell a, GridCell b) {
    return std::hypot((a.column - b.column) * cw, (a.row - b.row) * ch);
  };

  const std::size_t n = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  std::vector<double> best(n, std::numeric_limits<double>::infinity());
  std::vector<int> previous(n, -1);
  std::vector<bool> done(n, false);
  using Entry = std::pair<double, int>;  // estimate, cell index
  // std::greater puts the smallest estimate on top; the default order would give the largest.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const auto start = static_cast<int>(grid.index(from.column, from.row));
  const auto goal = static_cast<int>(grid.index(to.column, to.row));
  best[static_cast<std::size_t>(start)] = 0.0;
  open.push({straight(from, to), start});
  while (!open.empty()) {
    const int current = open.top().second;
    open.pop();
    const auto cu = static_cast<std::size_t>(current);
    // A cell is pushed again whenever a cheaper way to it turns up, so older entries remain and
    // are skipped here.
    if (done[cu]) continue;
    done[cu] = true;
    if (current == goal) break;
    const GridCell here{current % columns, current / columns};
    const double h = grid.at(here.column, here.row);
    for (const auto& move : kMoves) {
      const GridCell next{here.column + move[0], here.row + move[1]};
      if (!inside(next)) continue;
      const auto ni = grid.index(next.column, next.row);
      if (done[ni]) continue;
      const double distance = std::hypot(move[0] * cw, move[1] * ch);
      const double total = best[cu] + cost(distance, grid.at(next.column, next.row) - h, next);
      if (total < best[ni]) {
        best[ni] = total;
        previous[ni] = current;
        open.push({total + straight(next, to), static_cast<int>(ni)});
      }
    }
  }
  // The start has no predecessor either, so a route from a cell to itself is not a failure: it
  // returns that one cell.
  if (previous[static_cast<std::size_t>(goal)] < 0 && goal != start) return {};
  std::vector<GridCell> path;
  for (int at = goal; at >= 0; at = previous[static_cast<std::size_t>(at)])
    path.push_back({at % columns, at / columns});
  std::reverse(path.begin(), path.end());
  return path;
}

// Over 100 m, a rise of 8 m costs 100 * 2 + 24 = 224, and a rise of 16 m costs 100 * 17 + 48 =
// 1748, so long detours soon pay off. The fourth power leaves gentle slopes almost free.
StepCost roadCost() {
  return [](double distance, double rise, GridCell) {
    const double grade = std::abs(rise) / distance;
    const double steep = grade / 0.08;
    return distance * (1.0 + steep * steep * steep * steep) + 3.0 * std::max(rise, 0.0);
  };
}

// Over 100 m, climbing 30 m costs 200 + 180 = 380 and descending 30 m costs 200 + 60 = 260, so the
// direction of travel matters.
StepCost trailCost() {
  return [](double distance, double rise, GridCell) {
    const double grade = std::abs(rise) / distance;
    const double steep = grade / 0.3;
    // Climbing costs time on top of the distance; very steep ground is avoided, not forbidden.
    return distance * (1.0 + steep * steep * steep) + 6.0 * std::max(rise, 0.0) + 2.0 * std::max(-rise, 0.0);
  };
}

}  // namespace crestova::fixture
