#pragma once
// The numbers the profile chart is drawn from: distances along the track, elevations with their
// gaps filled, heart rates and the ranges of both.

#include <optional>
#include <vector>

#include "track/track.h"

namespace crestova::profile {

struct ProfileSeries {
  std::vector<Position> coords;
  std::vector<double> cum;    // metres from the start to each point (haversine)
  std::vector<double> elevs;  // metres per point; a missing one repeats the previous (0 at the start)
  double totalDist = 1.0;     // last of cum, 1 when that is 0
  double minE = 0.0;
  double maxE = 0.0;
  bool hasElevation = false;  // something is known and the range exceeds 1 m
  SensorSeries heartRates;    // per point as read, may be empty
  bool hasHeartRate = false;  // some heart rate is a number above 0

  // At least two points: something to draw.
  bool drawable() const { return cum.size() >= 2; }
  // y of an elevation; mid-height when the track has no elevation to speak of.
  double elevationY(double elevation) const;
};

// Fewer than 2 points give the empty series (one 0 entry in cum and elevs, total 1).
ProfileSeries buildProfileSeries(const Track& track);

}  // namespace crestova::profile
