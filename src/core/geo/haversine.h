#pragma once
// The one distance measure of the application: great-circle distance on a sphere.

#include "geo/lng_lat.h"
#include "geo/position.h"

namespace crestova {

// Mean earth radius; every distance in the application uses it.
inline constexpr double kEarthRadiusMeters = 6371008.8;

// Metres between two points given in degrees; elevations are ignored.
double haversineMeters(double lonA, double latA, double lonB, double latB);

inline double haversineMeters(const Position& a, const Position& b) {
  return haversineMeters(a.lon, a.lat, b.lon, b.lat);
}

inline double haversineMeters(const LngLat& a, const LngLat& b) {
  return haversineMeters(a.lon, a.lat, b.lon, b.lat);
}

}  // namespace crestova
