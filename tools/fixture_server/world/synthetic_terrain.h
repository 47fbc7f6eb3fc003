#pragma once
// The synthetic mountain range of the fixture world: a deterministic relief shared by the terrain tiles,
// the map features and the demo tracks, so all of them agree on where valleys, passes and summits are.

namespace crestova::fixture {

// The range: centred here, about 1.0 degree wide and 0.7 degree tall, fading to low plains outside.
inline constexpr double kRangeCentreLon = 6.85;
inline constexpr double kRangeCentreLat = 45.90;
inline constexpr double kRangeHalfWidthLon = 0.5;
inline constexpr double kRangeHalfHeightLat = 0.35;

// Height above sea level in metres (about 500 to 4000 inside the range, 200 to 400 on the plains).
double heightAt(double lon, double lat);

// 0 on the plains, 1 in the heart of the range.
double mountainWeight(double lon, double lat);

// Smooth deterministic variation in about [-1, 1] with features about wavelengthKm across; each seed
// gives an unrelated pattern. For patchy land cover and the like.
double variation(double lon, double lat, double wavelengthKm, int seed);

}  // namespace crestova::fixture
