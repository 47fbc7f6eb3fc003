#pragma once
// GPX 1.1 writing: optional waypoints, then one track with one segment.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "track/track.h"

namespace crestova {

struct GpxWaypoint {
  double lng = 0.0;
  double lat = 0.0;
  std::optional<double> elev;
  std::string name;  // non-empty
  std::optional<std::string> description;
};

// Only the track's coordinates are written: no times, sensor data or extensions. Elevations that are
// not finite numbers are left out. Throws std::invalid_argument for a longitude or latitude that is not
// a finite number rather than write a file no reader accepts.
std::string writeGpx(const Track& track, std::string_view trackName,
                     const std::vector<GpxWaypoint>& waypoints);

// The waypoints worth exporting: those with a non-empty name.
std::vector<GpxWaypoint> gpxWaypointsOf(const std::vector<Waypoint>& waypoints);

// A track name without one final ".gpx", ".kml" or ".csb" in any letter case.
std::string stripTrackExtension(std::string_view name);

}  // namespace crestova
