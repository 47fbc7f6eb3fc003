#pragma once
// The camera's target: the centre of the nearby stretch of track and its overall direction, so the
// camera follows the route's trend instead of every zigzag of the head.

#include "core/player/track_path.h"

namespace crestova {

struct CameraWindow {
  Position centroid;  // plain mean of the window's points; elevation the mean of the finite ones, else 0
  double bearing = 0;
};

// Half-length of the window: 0.5 % of the track, within 400..1200 m.
double windowHalfMeters(double totalMeters);

CameraWindow windowMedian(const TrackPath& path, double progress);

}  // namespace crestova
