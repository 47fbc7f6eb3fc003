/*
 * Feeds the elevation profile two sets of markers: named places, and the sun marks computed from
 * track, departure and speed. Places are rebuilt at once from the shared state. Sun marks go
 * through a work step and a finishing step, which run in the background when a runner is given and
 * directly otherwise. A request number and a weak reference to the track decide whether a finished
 * result still belongs on the profile.
 */
#include "app/profile_markers.h"

#include <algorithm>
#include <string_view>

#include "app/departure.h"
#include "profile/sun_markers.h"
#include "services/poi_kinds.h"
#include "track/track_stats.h"

namespace crestova::app {

void ProfileMarkers::refreshPois() {
  if (!state_.profile) return;
  std::vector<ProfileMarker> markers;
  const auto& visible = state_.settings->visiblePoiKinds;
  // Without a track or fetched points the loop runs over an empty list, and the call at the end
  // then replaces the old markers with none.
  for (const PoiRecord& poi : state_.current->track&& pois_ ? *pois_ : std::vector<PoiRecord>{}) {
    if (!poiKindOnProfile(poi.kind)) continue;
    if (std::find(visible.begin(), visible.end(), poi.kind) == visible.end()) continue;
    ProfileMarker marker;
    marker.position = {poi.lon, poi.lat};
    marker.kind = poi.kind;
    // An unnamed point takes the label of its kind, so its marker still has a name.
    marker.name = poi.name.value_or(poiKindLabel(poi.kind));
    marker.elevation = poi.ele;
    marker.osmId = poi.osmId;
    markers.push_back(std::move(marker));
  }
  if (state_.current->track && state_.settings->showWaypoints) {
    for (const auto& waypoint : state_.current->waypoints) {
      // Unnamed waypoints are skipped; the name is also what profileMarkerCard uses to find the
      // waypoint again.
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
  // Raised before the early return below, so results still being computed are discarded even when
  // the track or a readable departure is gone.
  const std::uint64_t request = ++sunRequest_;
  const Preferences& settings = *state_.settings;
  if (!state_.current->track || !readsAsLocalDateTime(settings.departure)) {
    sunTrack_.reset();
    state_.profile->setSunMarkers({});
    return;
  }
  // Marks of another track are removed at once. For the same track, say after a speed change, the
  // old marks stay until the new ones replace them.
  if (sunTrack_.lock() != state_.current->track) state_.profile->setSunMarkers({});
  auto marks = std::make_shared<std::vector<SunMarker>>();
  // The work uses its own captures and not this object, so it does not depend on the object's
  // lifetime or on later changes to the settings.
  auto work = [marks, track = state_.current->track, distances = state_.current->distances,
               departure = settings.departure, speed = settings.speedKmh] {
    // Declared outside the condition so that the reference below stays valid through the
    // computation.
    std::vector<double> computed;
    if (!distances) computed = cumulativeDistances(track->coordinates);
    const std::vector<double>& cum = distances ? *distances : computed;
    *marks = computeSunMarkers(track->coordinates, cum, std::string_view(departure), speed);
  };
  // The token is checked before any member is read, since the object may be gone by then. The
  // track is held weakly, so a waiting result does not keep it in memory.
  auto done = [this, alive = lifetime_.token(), request, marks,
               track = std::weak_ptr<const Track>(state_.current->track)] {
    // Another request, or the track went meanwhile.
    if (!alive.alive() || request != sunRequest_ || track.lock() != state_.current->track) return;
    sunTrack_ = track;
    state_.profile->setSunMarkers(*marks);
  };
  // Without a runner both steps run here in the same order, and the marks are set before the call
  // returns.
  if (!work_) {
    work();
    done();
    return;
  }
  work_->run(std::move(work), std::move(done));
}

}  // namespace crestova::app
