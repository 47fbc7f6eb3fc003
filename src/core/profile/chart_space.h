#pragma once
// The profile chart's fixed drawing space: 1000 x 100 units, origin top left, y downwards. It is
// stretched to the bar without keeping proportions.

namespace crestova::profile {

inline constexpr double kChartWidth = 1000.0;
inline constexpr double kChartHeight = 100.0;
inline constexpr double kSideMargin = 4.0;  // the track runs from x = 4 to x = 996
inline constexpr double kTopMargin = 6.0;   // the highest elevation is drawn at y = 6
inline constexpr double kPlotHeight = kChartHeight - kTopMargin;
inline constexpr double kPlotWidth = kChartWidth - 2 * kSideMargin;
inline constexpr double kFlatY = kTopMargin + 0.5 * kPlotHeight;  // a track without elevation: 53
inline constexpr double kLowestGridY = 82.0;
inline constexpr double kHighestGridY = 4.0;
inline constexpr double kMarkerReachMeters = 500.0;
inline constexpr double kMarkerSpacing = 38.0;
inline constexpr int kBucketLimit = 400;

struct ChartPoint {
  double x = 0.0;
  double y = 0.0;

  friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// x of a distance fraction 0..1.
inline double chartX(double fraction) { return kSideMargin + fraction * kPlotWidth; }

// y of a normalised depth: 0 at the highest elevation, 1 at the lowest.
inline double chartY(double depth) { return kTopMargin + depth * kPlotHeight; }

}  // namespace crestova::profile
