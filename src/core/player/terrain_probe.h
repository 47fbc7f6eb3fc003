#pragma once
// Terrain heights for the camera's safety logic.

#include <optional>

namespace crestova {

class TerrainProbe {
 public:
  virtual ~TerrainProbe() = default;
  // Height of the displayed terrain in metres, exaggeration already applied; no value where no
  // terrain is loaded (yet). Not const: a probe may start loading what it does not have.
  virtual std::optional<double> elevation(double lon, double lat) = 0;
};

}  // namespace crestova
