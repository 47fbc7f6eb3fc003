#pragma once
// Camera moves as the map renderer takes them.

#include <nlohmann/json.hpp>
#include <optional>

#include "geo/bounds.h"

namespace crestova {

// Pixels of the view the camera keeps clear at each edge.
struct Padding {
  double top = 0, right = 0, bottom = 0, left = 0;

  friend bool operator==(const Padding&, const Padding&) = default;
};

struct CameraOptions {
  std::optional<double> lon, lat;  // the centre, when both are set
  std::optional<double> zoom;
  std::optional<double> bearing;
  std::optional<double> pitch;
  std::optional<double> elevation;  // of the centre point, metres above sea level
  std::optional<Padding> padding;
};

struct FitOptions {
  std::optional<Padding> padding;
  std::optional<double> maxZoom;
  std::optional<double> bearing;
  std::optional<double> pitch;
  std::optional<double> durationMs;
  bool linear = false;
};

// Only the fields that are set; durationMs (when set) becomes the animation's duration.
nlohmann::json cameraJson(const CameraOptions& camera, std::optional<double> durationMs = std::nullopt);
nlohmann::json fitBoundsJson(const Bounds& bounds, const FitOptions& options);

}  // namespace crestova
