#pragma once
// The track as the player walks it: cumulative distances and lookups by distance or progress.

#include <cstddef>
#include <memory>
#include <vector>

#include "core/track/track.h"

namespace crestova {

// Segment `i` (from coords[i] to coords[i + 1]) and how far along it, 0..1.
struct TrackIndex {
  std::size_t i = 0;
  double frac = 0;
};

struct PointOnTrack {
  Position pos;        // elevation interpolated when both ends have one, else 0
  double bearing = 0;  // initial great-circle bearing of the segment, 0..360
};

class TrackPath {
 public:
  // At least one point; the coordinates are shared, not copied.
  explicit TrackPath(std::shared_ptr<const std::vector<Position>> coords);
  // With the cumulative distances of the same points (`cumulativeDistances`) worked out beforehand:
  // a long track's walk is too slow to redo where the player is made.
  TrackPath(std::shared_ptr<const std::vector<Position>> coords, std::shared_ptr<const std::vector<double>> cum);

  std::size_t size() const { return coords_->size(); }
  const std::vector<Position>& coords() const { return *coords_; }
  const std::vector<double>& cum() const { return *cum_; }
  // Length in metres; 1 when every point coincides, so that progress stays defined.
  double totalMeters() const { return totalMeters_; }

  TrackIndex indexForMeters(double meters) const;
  TrackIndex indexForProgress(double progress) const;
  PointOnTrack pointAt(double progress) const;
  PointOnTrack pointAtMeters(double meters) const;

 private:
  PointOnTrack pointAtIndex(const TrackIndex& at) const;

  std::shared_ptr<const std::vector<Position>> coords_;
  std::shared_ptr<const std::vector<double>> cum_;
  double totalMeters_ = 1;
};

// Clamps to 0..1; a value that is not a number counts as 0.
double clampProgress(double progress);

// The elevation of a point when it is a finite number.
std::optional<double> finiteElevation(const Position& p);

}  // namespace crestova
