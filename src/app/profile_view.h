#pragma once
// The elevation profile as the controller sees it. Qt-free so the controller runs against fakes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/screen.h"
#include "profile/profile_markers.h"
#include "profile/profile_series.h"
#include "track/track.h"

namespace crestova::app {

class ProfileView {
 public:
  virtual ~ProfileView() = default;
  virtual void setVisible(bool visible) = 0;
  virtual void setTrack(const Track& track) = 0;
  // The same with the track's series worked out beforehand, off the event thread.
  virtual void setTrackSeries(const Track& track, profile::ProfileSeries series) {
    (void)series;
    setTrack(track);
  }
  // Moves the cursor only; the line is not redrawn.
  virtual void setProgress(double fraction) = 0;
  virtual void setPois(const std::vector<ProfileMarker>& markers) = 0;
  virtual void setSunMarkers(const std::vector<SunMarker>& marks) = 0;
  // One scrub handler; a later registration replaces it. Fractions are clamped to 0..1.
  virtual void onScrub(std::function<void(double fraction)> handler) = 0;
  // The card for a clicked marker, or none for no popup.
  virtual void onPoiClick(std::function<std::optional<PopupCard>(const ProfileMarker&)> provider) = 0;
  // A link of the marker's card was clicked.
  virtual void onPopupLink(std::function<void(const std::string& target)> handler) = 0;
};

}  // namespace crestova::app
