#include "app/profile_markers.h"

#include <algorithm>
#include <string_view>

#include "app/departure.h"
#include "profile/sun_markers.h"
#include "track/track_stats.h"

namespace crestova::app {

void ProfileMarkers::refreshPois() {
  if (!state_.profile) return;
  std::vector<ProfileMarker> markers;
  // Huts, shelters and summits of the visible kinds; springs and water stay off the profile.
  const auto& visible = state_.settings.visiblePoiKinds;
  for (const PoiRecord& poi : state_.track ? state_.pois : std::vector<PoiRecord>{}) {
    if (poi.kind != "hut" && poi.kind != "shelter" && poi.kind != "peak") continue;
    if (std::find(visible.begin(), visible.end(), poi.kind) == visible.end()) continue;
    ProfileMarker marker;
    marker.position = {poi.lon, poi.lat};
    marker.kind = poi.kind;
    marker.name = poi.name.value_or(poiKindLabel(poi.kind));
    marker.elevation = poi.ele;
    marker.osmId = poi.osmId;
    markers.push_back(std::move(marker));
  }
  if (state_.track && state_.settings.showWaypoints) {
    for (const auto& waypoint : state_.waypoints) {
      if (!waypoint.name || waypoint.name->empty()) continue;
      ProfileMarker marker;
      marker.position = {waypoint.position.lon, waypoint.position.lat};
      marker.kind = "waypoint";
      marker.name = *waypoint.name;
      marker.elevation = waypoint.ele ? waypoint.ele : waypoint.position.ele;
      markers.push_back(std::move(marker));
    }
  }
  state_.profile->setPois(markers);
}

void ProfileMarkers::refreshSunMarkers() {
  if (!state_.profile) return;
  const Preferences& settings = state_.settings;
  if (!state_.track || !readsAsLocalDateTime(settings.departure)) {
    state_.profile->setSunMarkers({});
    return;
  }
  const std::vector<double> cum = cumulativeDistances(state_.track->coordinates);
  state_.profile->setSunMarkers(computeSunMarkers(state_.track->coordinates, cum,
                                                  std::string_view(settings.departure), settings.speedKmh));
}

}  // namespace crestova::app
