#pragma once
// Markers near the track placed on the profile: each one at the distance along the track of its
// nearest track point, thinned so that their buttons do not overlap.

#include <optional>
#include <vector>

#include "geo/lng_lat.h"
#include "profile/chart_space.h"
#include "profile/profile_markers.h"
#include "profile/profile_series.h"

namespace crestova::profile {

struct TrackProjection {
  double cumDist = 0.0;         // metres along the track
  double offTrackMeters = 0.0;  // from the marker to its nearest track point
  double elevation = 0.0;       // the track's elevation there
};

// The nearest point of the track in a flat approximation around the track's latitude (first
// segment wins on ties); nothing for fewer than 2 points.
std::optional<TrackProjection> nearestTrackPoint(const LngLat& position, const ProfileSeries& series);

struct ProjectedMarker {
  ProfileMarker marker;  // elevation filled in from the track when the marker has none
  double cumDist = 0.0;
};

// The markers within 500 m of the track, in their given order.
std::vector<ProjectedMarker> projectOntoTrack(const std::vector<ProfileMarker>& markers,
                                              const ProfileSeries& series);

struct PlacedMarker {
  ProfileMarker marker;
  double cumDist = 0.0;
  ChartPoint point;  // chart units
};

// Projected, sorted along the track and thinned from the start: a marker is kept only at least 38
// units right of the last kept one.
std::vector<PlacedMarker> placeMarkers(const std::vector<ProfileMarker>& markers,
                                       const ProfileSeries& series);

}  // namespace crestova::profile
