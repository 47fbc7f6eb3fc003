#pragma once
// The shared track types: one line (the current route) and its named points.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "geo/position.h"

namespace crestova {

using SensorSeries = std::vector<std::optional<double>>;

struct Track {
  std::vector<Position> coordinates;
  std::optional<std::string> name;
  // Recorded times of the points that have one, in point order, as written.
  std::optional<std::vector<std::string>> coordTimes;
  // Per point, same length as coordinates (GPX only).
  std::optional<SensorSeries> heartRates;
  std::optional<SensorSeries> cadences;
  std::optional<SensorSeries> powers;
  // Whatever else the conversion produced; carried along, never relied upon.
  nlohmann::ordered_json extraProperties = nlohmann::ordered_json::object();
};

struct Waypoint {
  Position position;
  std::optional<std::string> name;
  std::optional<std::string> description;
  std::optional<std::string> sym;
  std::optional<double> ele;
};

}  // namespace crestova
