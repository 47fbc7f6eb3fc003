#pragma once
// Terrain heights for the camera, read from the same Terrarium tiles the map draws its terrain
// from. Tiles load in the background: a point answers no value until its tile is there.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/player/monotonic_clock.h"
#include "core/player/terrain_probe.h"
#include "core/services/http_client.h"

namespace crestova {

struct DemSamplerOptions {
  // Tile zoom sampled: fine enough for camera clearance, few tiles around a camera.
  int zoom = 12;
  // Decoded tiles kept (least recently used go first); one tile is 256 KB.
  std::size_t maxTiles = 64;
  // A tile that failed is asked for again only after this long.
  double retryAfterMs = 30000;
};

class DemSampler : public TerrainProbe {
 public:
  // Tiles come from terrainBase + "/terrarium/{z}/{x}/{y}.png" (ServiceHosts::terrain).
  // http and clock must outlive the sampler.
  DemSampler(HttpClient& http, const MonotonicClock& clock, std::string terrainBase,
             DemSamplerOptions options = {});
  ~DemSampler() override;
  DemSampler(const DemSampler&) = delete;
  DemSampler& operator=(const DemSampler&) = delete;

  // The map's terrain exaggeration; heights are multiplied by it.
  void setExaggeration(double exaggeration) { exaggeration_ = exaggeration; }
  double exaggeration() const { return exaggeration_; }

  // Bilinear height at the point, exaggerated; no value (and the tile requested) while its tile
  // is not loaded.
  std::optional<double> elevation(double lon, double lat) override;

  std::size_t loadedTileCount() const;

  // Metres of a Terrarium pixel.
  static double terrariumHeight(int red, int green, int blue) {
    return red * 256.0 + green + blue / 256.0 - 32768.0;
  }

 private:
  struct Tiles;

  HttpClient& http_;
  const MonotonicClock& clock_;
  std::string base_;
  DemSamplerOptions options_;
  double exaggeration_ = 1;
  std::shared_ptr<Tiles> tiles_;
};

}  // namespace crestova
