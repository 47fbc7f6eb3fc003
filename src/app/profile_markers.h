#pragma once
// What the elevation profile marks along the track: named waypoints, and sunrise and sunset for the
// planned departure at the chosen speed.

#include <cstdint>
#include <memory>

#include "app/background_work.h"
#include "app/lifetime.h"
#include "app/session_state.h"

namespace crestova::app {

class ProfileMarkers {
 public:
  // Without work, the sun's marks are worked out at once on the calling thread.
  explicit ProfileMarkers(SessionState& state, BackgroundWork* work = nullptr) : state_(state), work_(work) {}
  ~ProfileMarkers() { lifetime_.end(); }
  ProfileMarkers(const ProfileMarkers&) = delete;
  ProfileMarkers& operator=(const ProfileMarkers&) = delete;

  // The POIs the profile marks: the current track's, as the outside data keeps them.
  void readPoisFrom(const std::vector<PoiRecord>& pois) { pois_ = &pois; }
  void refreshPois();
  // A long track's sun times take long (one per point): they are worked out on the worker, and the
  // marks of a track that is no longer shown are taken off at once.
  void refreshSunMarkers();

 private:
  SessionState& state_;
  BackgroundWork* work_;
  const std::vector<PoiRecord>* pois_ = nullptr;
  std::uint64_t sunRequest_ = 0;         // only the latest request's marks are shown
  std::weak_ptr<const Track> sunTrack_;  // the track the shown marks belong to
  Lifetime lifetime_;
};

}  // namespace crestova::app
