#pragma once
// Where the camera stands in each follow mode, and how it stays clear of the terrain: estimate the
// camera's position, probe the terrain along the line of sight and around the target, then lift
// the target point and lower the pitch as far as needed.

#include <optional>
#include <string_view>

#include "core/geo/lng_lat.h"
#include "core/player/follow_mode.h"
#include "core/player/terrain_probe.h"
#include "core/player/track_path.h"

namespace crestova {

struct FollowSettings {
  double bearingOffset = 0;  // added to the smoothed window bearing
  double pitch = 0;
  double minZoom = 0;
};

// What a mode asks for; `userPitch` only matters in chase mode.
FollowSettings followSettings(FollowMode mode, double userPitch);

inline constexpr double kMaxPitch = 85;
// 2 * atan(1 / 3): the camera stands 1.5 view heights from its target.
inline constexpr double kCameraFovRadians = 0.6435011087932844;
// Metres per pixel at zoom 0 on the equator for 256-pixel tiles.
inline constexpr double kMetersPerPixelZoom0 = 156543.03;
inline constexpr double kDefaultViewHeightPx = 600;
inline constexpr double kClearanceMeters = 250;
inline constexpr double kFollowSafetyFactor = 0.06;
inline constexpr double kPausedSafetyFactor = 0.2;
// The flattest pitch the terrain safety steps down to.
inline constexpr double kStepDownMinPitch = 10;

// Distance from the camera to its target at a zoom and latitude for a view this many pixels high.
double cameraDistanceMeters(double zoom, double latitude, double viewHeightPx);

// Track elevation 400 m behind minus 400 m ahead, over 800 m: positive where the track descends.
double trackGradient(const TrackPath& path, double meters);

// Highest finite track elevation from `behind` metres back to `ahead` metres on; never below 0.
double trackElevMaxInWindow(const TrackPath& path, double meters, double behind, double ahead);

// Terrain at a point, else the fallback when finite, else 0.
double queryElev(TerrainProbe& terrain, const LngLat& point, std::optional<double> fallback);

// At least 3 of the point and the four points 250 m north, east, south and west have terrain.
bool demReadyAround(TerrainProbe& terrain, const LngLat& point);

struct LineDeficit {
  double requiredElevation = 0;  // lowest centre elevation that keeps sight line and camera clear
  double confidence = 0;         // share of the samples that had terrain
};

LineDeficit sampleLineDeficit(TerrainProbe& terrain, const LngLat& foot, const LngLat& centre, double height,
                              double margin);

struct SafetyTarget {
  double elevation = 0;      // centre elevation to use
  double pitch = 0;          // pitch to use, at most the one asked for
  double headElevation = 0;  // terrain under the head (else its track elevation)
};

// freeHeightPx: the part of the view the bars leave free (the whole view when 0). A centre lifted above
// the head draws the head lower on screen; the pitch also steps down while the head would be drawn
// further below the free part's middle than headDropLimitPx allows.
SafetyTarget computeSafetyTarget(const TrackPath& path, TerrainProbe& terrain, const LngLat& centre,
                                 double bearing, double zoom, double pitch, double meters,
                                 double viewHeightPx, double freeHeightPx = 0);

}  // namespace crestova
