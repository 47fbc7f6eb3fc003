#pragma once
// The numbers the profile chart is drawn from: distances along the track, elevations with their
// gaps filled, heart rates and the ranges of both.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "track/track.h"

namespace crestova::profile {

// Values read like a const vector, shared with whoever else holds them: a long track's points and
// distances are tens of megabytes that the profile needs no copy of.
template <typename T>
class SharedValues {
 public:
  SharedValues() : values_(std::make_shared<const std::vector<T>>()) {}
  SharedValues(std::vector<T> values) : values_(std::make_shared<const std::vector<T>>(std::move(values))) {}
  // Null counts as empty.
  SharedValues(std::shared_ptr<const std::vector<T>> values)
      : values_(values ? std::move(values) : std::make_shared<const std::vector<T>>()) {}

  const std::vector<T>& values() const { return *values_; }
  operator const std::vector<T>&() const { return *values_; }
  std::size_t size() const { return values_->size(); }
  bool empty() const { return values_->empty(); }
  const T& operator[](std::size_t i) const { return (*values_)[i]; }
  const T& front() const { return values_->front(); }
  const T& back() const { return values_->back(); }
  auto begin() const { return values_->begin(); }
  auto end() const { return values_->end(); }
  friend bool operator==(const SharedValues& a, const std::vector<T>& b) { return a.values() == b; }

 private:
  std::shared_ptr<const std::vector<T>> values_;
};

struct ProfileSeries {
  SharedValues<Position> coords;  // the track's points
  SharedValues<double> cum;   // metres from the start to each point (haversine)
  std::vector<double> elevs;  // metres per point; a missing one repeats the previous (0 at the start)
  double totalDist = 1.0;     // last of cum, 1 when that is 0
  double minE = 0.0;
  double maxE = 0.0;
  bool hasElevation = false;  // something is known and the range exceeds 1 m
  SharedValues<std::optional<double>> heartRates;  // per point as read, may be empty
  bool hasHeartRate = false;  // some heart rate is a number above 0

  // At least two points: something to draw.
  bool drawable() const { return cum.size() >= 2; }
  // y of an elevation; mid-height when the track has no elevation to speak of.
  double elevationY(double elevation) const;
};

// Fewer than 2 points give the empty series (one 0 entry in cum and elevs, total 1).
ProfileSeries buildProfileSeries(const Track& track);
// The same sharing the track's points and heart rates, and its cumulative distances (one per point,
// `cumulativeDistances`) when given, instead of copies.
ProfileSeries buildProfileSeries(std::shared_ptr<const Track> track,
                                 std::shared_ptr<const std::vector<double>> cum = nullptr);

}  // namespace crestova::profile
