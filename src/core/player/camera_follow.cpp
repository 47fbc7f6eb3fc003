/*
 * Works out how high the camera's target must float, and how flat the view must be, for terrain
 * not to block it. computeSafetyTarget first caps the pitch by the track's gradient and by how
 * much terrain has loaded. It then works in rounds: it places the camera for the current pitch,
 * has sampleLineDeficit probe the sight line and the surroundings, and flattens further while the
 * lift is large or the head sits too low. Nothing is kept between calls, so smoothing is left to
 * the caller.
 */
#include "core/player/camera_follow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/geo/bearing.h"
#include "core/player/head_in_view.h"

namespace crestova {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

constexpr double kGradeProbeMeters = 400;
constexpr double kReadyProbeMeters = 250;
constexpr int kReadyMinimum = 3;
constexpr double kNotReadyMaxPitch = 4;

constexpr int kSightSamples = 19;
constexpr double kRingRadii[] = {350, 900, 1700};
constexpr int kRingBearings = 8;
constexpr double kMissingSampleLift = 700;

constexpr double kTrackBehind = 2000;
constexpr double kTrackAhead = 7000;
constexpr double kTrackFloorHeightShare = 0.4;

constexpr double kStepDownLift = 1200;
constexpr double kStepDownDegrees = 16;
constexpr int kStepDownRounds = 4;

double elevationOrZero(const Position& p) { return finiteElevation(p).value_or(0.0); }

}  // namespace

FollowSettings followSettings(FollowMode mode, double userPitch) {
  switch (mode) {
    case FollowMode::TopDown:
      return {0, 0, 13};
    case FollowMode::Side:
      return {90, 70, 14};
    case FollowMode::Chase:
      break;
  }
  return {0, userPitch, 14.5};
}

double cameraDistanceMeters(double zoom, double latitude, double viewHeightPx) {
  // At zoom 14 on the equator a pixel covers about 9.55 m, so a 600-pixel view puts the camera 1.5
  // * 600 * 9.55, about 8600 m, away.
  return (0.5 / std::tan(kCameraFovRadians / 2)) * viewHeightPx * kMetersPerPixelZoom0 / std::exp2(zoom) *
         std::cos(latitude * kRad);
}

double trackGradient(const TrackPath& path, double meters) {
  const Position a = path.pointAtMeters(std::max(0.0, meters - kGradeProbeMeters)).pos;
  const Position b = path.pointAtMeters(std::min(path.totalMeters(), meters + kGradeProbeMeters)).pos;
  return (elevationOrZero(a) - elevationOrZero(b)) / (2 * kGradeProbeMeters);
}

double trackElevMaxInWindow(const TrackPath& path, double meters, double behind, double ahead) {
  const auto& coords = path.coords();
  const std::size_t first = path.indexForMeters(std::max(0.0, meters - behind)).i;
  // One vertex past the segment found, so the far end of a partly covered segment counts too; the
  // cap keeps the index in range.
  const std::size_t last =
      std::min(coords.size() - 1, path.indexForMeters(std::min(path.totalMeters(), meters + ahead)).i + 1);
  double highest = 0;
  for (std::size_t k = first; k <= last; ++k) {
    if (const auto e = finiteElevation(coords[k])) highest = std::max(highest, *e);
  }
  return highest;
}

double queryElev(TerrainProbe& terrain, const LngLat& point, std::optional<double> fallback) {
  if (const auto e = terrain.elevation(point.lon, point.lat)) return *e;
  if (fallback && std::isfinite(*fallback)) return *fallback;
  return 0;
}

bool demReadyAround(TerrainProbe& terrain, const LngLat& point) {
  int ready = terrain.elevation(point.lon, point.lat) ? 1 : 0;
  for (const double bearing : {0.0, 90.0, 180.0, 270.0}) {
    const LngLat p = destinationPoint(point, bearing, kReadyProbeMeters);
    if (terrain.elevation(p.lon, p.lat)) ++ready;
  }
  return ready >= kReadyMinimum;
}

LineDeficit sampleLineDeficit(TerrainProbe& terrain, const LngLat& foot, const LngLat& centre, double height,
                              double margin) {
  double need = -std::numeric_limits<double>::infinity();
  int hits = 0;
  int tries = 0;
  for (int k = 0; k < kSightSamples; ++k) {
    const double t = static_cast<double>(k) / (kSightSamples - 1);
    const double lon = foot.lon + (centre.lon - foot.lon) * t;
    const double lat = foot.lat + (centre.lat - foot.lat) * t;
    ++tries;
    if (const auto e = terrain.elevation(lon, lat)) {
      ++hits;
      // The sight line drops from the camera's height above the centre at t = 0 to the centre
      // itself at t = 1. Halfway along, terrain at 3000 m with a camera height of 4000 m and a
      // margin of 250 m needs a centre at 3000 + 250 - 2000 = 1250 m.
      need = std::max(need, *e + margin - (1 - t) * height);
    }
  }
  for (const double radius : kRingRadii) {
    for (int k = 0; k < kRingBearings; ++k) {
      const LngLat p = destinationPoint(centre, k * (360.0 / kRingBearings), radius);
      ++tries;
      if (const auto e = terrain.elevation(p.lon, p.lat)) {
        ++hits;
        // Terrain around the target only has to stay the margin below the camera itself, so the
        // full height is subtracted.
        need = std::max(need, *e + margin - height);
      }
    }
  }
  // Without a single hit this gives 0 at confidence 0, and computeSafetyTarget then adds the whole
  // missing-sample lift.
  if (!std::isfinite(need)) need = 0;
  return {need, tries > 0 ? static_cast<double>(hits) / tries : 0.0};
}

SafetyTarget computeSafetyTarget(const TrackPath& path, TerrainProbe& terrain, const LngLat& centre,
                                 double bearing, double zoom, double pitch, double meters,
                                 double viewHeightPx, double freeHeightPx) {
  if (freeHeightPx <= 0) freeHeightPx = viewHeightPx;
  const double ground = queryElev(terrain, centre, path.coords()[path.indexForMeters(meters).i].ele);
  const Position headPos = path.pointAtMeters(meters).pos;
  const LngLat head{headPos.lon, headPos.lat};
  const double headGround = queryElev(terrain, head, headPos.ele);
  const double dist = cameraDistanceMeters(zoom, centre.lat, viewHeightPx);
  const double trackMax = trackElevMaxInWindow(path, meters, kTrackBehind, kTrackAhead);
  const double grade = trackGradient(path, meters);

  // On a steep descent the camera behind the head stands uphill of it: flatten the view.
  double p = std::isnan(pitch) ? 0.0 : std::clamp(pitch, 0.0, kMaxPitch);
  // The caps build on each other: a gradient of 0.35 passes the first two and ends at 25 degrees
  // or less.
  if (grade > 0.18) p = std::min(p, 40.0);
  if (grade > 0.3) p = std::min(p, 25.0);
  if (grade > 0.45) p = std::min(p, 12.0);
  if (!demReadyAround(terrain, centre)) p = std::min(p, kNotReadyMaxPitch);

  double lift = ground;
  // The pitch moves both the camera's height and its foot, so the lift is worked out afresh each
  // round. A pitch of 60 is tried at 60, 44, 28 and 12 at most.
  for (int round = 0; round < kStepDownRounds; ++round) {
    const double height = dist * std::cos(p * kRad);
    const double back = dist * std::sin(p * kRad);
    const LngLat foot = destinationPoint(centre, std::fmod(bearing + 180.0, 360.0), back);
    const LineDeficit d = sampleLineDeficit(terrain, foot, centre, height, kClearanceMeters);
    // The highest of three floors wins: ground, sight line and nearby track. With the camera 5000
    // m up, a track peak of 3000 m asks for 3000 + 250 - 2000 = 1250 m.
    lift = std::max({ground, d.requiredElevation + (1 - d.confidence) * kMissingSampleLift,
                     trackMax + kClearanceMeters - kTrackFloorHeightShare * height});
    // Only the drop the lift adds counts: flattening does not help a head far behind the target.
    const auto headDrop = pixelsBelowTarget({centre, lift, bearing, p, zoom, viewHeightPx}, head, headGround);
    const auto unlifted =
        pixelsBelowTarget({centre, headGround, bearing, p, zoom, viewHeightPx}, head, headGround);
    const bool headTooLow =
        headDrop && unlifted && *headDrop > headDropLimitPx(freeHeightPx) && *headDrop > *unlifted;
    // A pitch already at or under the minimum leaves in the first round, so the step below cannot
    // raise it.
    if ((lift - ground < kStepDownLift && !headTooLow) || p <= kStepDownMinPitch) break;
    p = std::max(kStepDownMinPitch, p - kStepDownDegrees);
  }
  return {lift, p, headGround};
}

}  // namespace crestova
