#pragma once
// The line the map draws for a track: only the points the screen can tell apart. A recording of a
// point a second holds far more points than pixels; giving the page all of them makes its renderer
// upload and draw buffers no one can see. Everything else (statistics, profile, player) keeps the
// whole track.

#include <cstddef>
#include <vector>

#include "track/track.h"

namespace crestova::scene {

// Douglas-Peucker in Web Mercator world units (the square world is 1 x 1), where a pixel has the
// same size everywhere at a zoom. The default tolerance is a quarter of a pixel at zoom 17, beyond
// the closest the follow camera comes (14.5); no dropped point lies farther than that from the
// drawn line.
inline constexpr double kDrawnLineTolerance = 0.25 / (512.0 * 131072.0);
// A noisy recording can keep most of its points at that tolerance; the tolerance then grows until
// no more than this many remain.
inline constexpr std::size_t kDrawnLineMaxPoints = 150000;

struct DrawnLine {
  std::vector<std::size_t> kept;  // indices into the track's points, ascending; first and last always
  // Of each kept point: its distance along the drawn line as a fraction of that line's length,
  // measured as the map measures line-progress (straight segments in Web Mercator).
  std::vector<double> progress;

  // The drawn line's progress at the place `frac` (0..1) of the way along the track's segment
  // `segment` (points[segment] to points[segment + 1]): that place projected on the drawn line, so
  // a travelled line drawn up to the result ends where the player's head stands, even where the
  // track doubles back on itself within the tolerance. `points` are the whole track's.
  double progressAt(const std::vector<Position>& points, std::size_t segment, double frac) const;
  // The same at `fraction` (0..1) of the track's length, `cum` holding its cumulative distances
  // (metres to each point).
  double progressAtFraction(const std::vector<Position>& points, const std::vector<double>& cum,
                            double fraction) const;
};

// Points closer than `tolerance` to the chord of their kept neighbours are dropped; then, while
// more than `maxPoints` (at least 2) remain, the least significant go too. Fewer than 3 points are
// all kept.
DrawnLine thinLineForDrawing(const std::vector<Position>& points, double tolerance = kDrawnLineTolerance,
                             std::size_t maxPoints = kDrawnLineMaxPoints);

// The Web Mercator world position of a point, both in 0..1 (y downwards, as the map's tiles).
struct WorldPoint {
  double x = 0;
  double y = 0;
};
WorldPoint worldPoint(const Position& p);

}  // namespace crestova::scene
