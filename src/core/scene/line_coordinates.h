#pragma once
// A line's coordinates in the compact form the page receives them: per point longitude, latitude
// and elevation as little-endian IEEE 754 doubles, NaN where the point has no elevation. A million
// points are 24 MB of bytes instead of a JSON text to write, carry and parse.

#include <string>
#include <vector>

#include "track/track.h"

namespace crestova::scene {

inline constexpr std::size_t kPackedValuesPerPoint = 3;

std::string packLineCoordinates(const std::vector<Position>& coordinates);
// Only the points at `indices`, in that order.
std::string packLineCoordinates(const std::vector<Position>& coordinates, const std::vector<std::size_t>& indices);
// The reverse, for checks; a length that is not a whole number of points gives nothing.
std::vector<Position> unpackLineCoordinates(const std::string& bytes);

}  // namespace crestova::scene
