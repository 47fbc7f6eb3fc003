/*
 * Turns a playback fraction into a camera target. The fraction becomes a distance along the track,
 * the coordinates around that distance are averaged into the centroid, and the bearing is taken
 * separately from a chord between two points of the path.
 */
#include "core/player/window_median.h"

#include <algorithm>

#include "core/geo/bearing.h"
#include "core/geo/haversine.h"

namespace crestova {

namespace {

constexpr double kMinChordMeters = 350;
constexpr double kChordGrowth = 1.8;
constexpr int kChordTries = 4;

}  // namespace

// A 100 km track gives 500 m; the lower limit holds up to 80 km and the upper one from 240 km.
double windowHalfMeters(double totalMeters) { return std::clamp(0.005 * totalMeters, 400.0, 1200.0); }

CameraWindow windowMedian(const TrackPath& path, double progress) {
  const double total = path.totalMeters();
  const double half = windowHalfMeters(total);
  const double at = clampProgress(progress) * total;
  const auto& coords = path.coords();

  const std::size_t first = path.indexForMeters(std::max(0.0, at - half)).i;
  const std::size_t last = std::min(coords.size() - 1, path.indexForMeters(std::min(total, at + half)).i + 1);

  double lonSum = 0;
  double latSum = 0;
  double eleSum = 0;
  std::size_t eleCount = 0;
  for (std::size_t k = first; k <= last; ++k) {
    lonSum += coords[k].lon;
    latSum += coords[k].lat;
    if (const auto e = finiteElevation(coords[k])) {
      eleSum += *e;
      ++eleCount;
    }
  }
  // Both ends of the index range are included, hence the + 1.
  const double count = static_cast<double>(last - first + 1);
  CameraWindow out;
  out.centroid.lon = lonSum / count;
  out.centroid.lat = latSum / count;
  out.centroid.ele = eleCount > 0 ? eleSum / static_cast<double>(eleCount) : 0.0;

  // A short chord gives a jittery bearing: lengthen it until it spans enough ground.
  double back = half;
  double ahead = half;
  // With a half of 400 m the reach on each side grows 400, 720, 1296, 2332.8 m. The bearing is set
  // before the length test, so the last try stands even when its chord is still short.
  for (int attempt = 0; attempt < kChordTries; ++attempt) {
    const Position a = path.pointAtMeters(at - back).pos;
    const Position b = path.pointAtMeters(at + ahead).pos;
    out.bearing = bearingDegrees({a.lon, a.lat}, {b.lon, b.lat});
    if (haversineMeters(a, b) >= kMinChordMeters) break;
    back *= kChordGrowth;
    ahead *= kChordGrowth;
  }
  return out;
}

}  // namespace crestova
