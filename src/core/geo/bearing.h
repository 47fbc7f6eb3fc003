#pragma once
// Bearings and destination points on the same sphere as haversineMeters.

#include "geo/lng_lat.h"

namespace crestova {

// Initial bearing from a to b in degrees clockwise from north, in [0, 360).
double bearingDegrees(const LngLat& from, const LngLat& to);

// The point reached from `from` after `distanceMeters` along the great circle at `bearing` degrees.
// The longitude is normalised to [-180, 180).
LngLat destinationPoint(const LngLat& from, double bearing, double distanceMeters);

}  // namespace crestova
