#pragma once
// Hiking routes over the synthetic relief: trails between stops found on a fine height grid, smoothed,
// sampled every 10 to 25 m like a GPS log, with heights from the relief and times at a walking pace.

#include <string>
#include <vector>

#include "fixture_server/world/height_grid.h"

namespace crestova::fixture {

struct LonLatPoint {
  double lon = 0.0;
  double lat = 0.0;
};

struct TrackPoint {
  double lon = 0.0;
  double lat = 0.0;
  double ele = 0.0;
  double seconds = 0.0;  // since the start of the walk
};

double haversineMetres(double lon1, double lat1, double lon2, double lat2);

class TrailPlanner {
 public:
  // A grid over the stops' box widened by marginKm, cellMetres apart.
  TrailPlanner(const std::vector<LonLatPoint>& stops, double marginKm, double cellMetres);

  // Trail from a to b; steps onto cells used by earlier legs cost more, so a loop comes back another way.
  // Empty when no way exists.
  std::vector<LonLatPoint> leg(LonLatPoint a, LonLatPoint b);

 private:
  HeightGrid grid_;
  std::vector<float> used_;
};

// Rounds the corners of a trail and samples it every 10 to 25 m (deterministic spacing), heights from
// the relief. Times are left at 0.
std::vector<TrackPoint> sampleTrail(const std::vector<LonLatPoint>& trail);

// Walking times from Tobler's hiking function at a loaded hiker's pace, starting at startSeconds.
void timeWalk(std::vector<TrackPoint>& points, std::size_t from, std::size_t to, double startSeconds);

struct TrackFigures {
  double lengthKm = 0.0;
  double climb = 0.0;
  double descent = 0.0;
  double lowest = 0.0;
  double highest = 0.0;
};
TrackFigures figures(const std::vector<TrackPoint>& points);

}  // namespace crestova::fixture
