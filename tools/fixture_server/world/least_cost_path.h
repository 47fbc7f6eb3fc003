#pragma once
// Cheapest ways across the relief: roads and trails follow valleys and cross at passes because
// steep steps cost more than long flat ones.

#include <functional>
#include <vector>

#include "fixture_server/world/height_grid.h"

namespace crestova::fixture {

struct GridCell {
  int column = 0;
  int row = 0;
  bool operator==(const GridCell&) const = default;
};

// Cost of one step: horizontal metres, metres of rise (negative going down), and the cell entered.
// Must be at least the distance, so the straight line stays a valid estimate.
using StepCost = std::function<double(double distance, double rise, GridCell to)>;

// Moves to any of 16 neighbours (knight moves too, for smoother bearings). Empty when unreachable.
std::vector<GridCell> leastCostPath(const HeightGrid& grid, GridCell from, GridCell to, const StepCost& cost);

// Typical step costs.
StepCost roadCost();   // keeps below about 8 %, strongly prefers the valley floor
StepCost trailCost();  // a hiking trail: climbs when it must, avoids steep ground

}  // namespace crestova::fixture
