#pragma once
// The 3D terrain: its Terrarium DEM source, the hillshade drawn from it and the terrain setting.

#include <nlohmann/json.hpp>
#include <string>

#include "services/service_hosts.h"

namespace crestova {

inline constexpr const char* kTerrainSourceId = "terrain-dem";
inline constexpr const char* kTerrainHillshadeLayerId = "terrain-hillshade";
inline constexpr double kDefaultTerrainExaggeration = 1.6;

// Shared with the offline tile download, which fetches the same tiles.
std::string terrainTileTemplate(const ServiceHosts& hosts);

// Source definition of "terrain-dem" (raster-dem, Terrarium, 256 px, max zoom 14).
nlohmann::json terrainDemSource(const ServiceHosts& hosts);
// Layer definition of "terrain-hillshade", ready for addLayer.
nlohmann::json terrainHillshadeLayer();
// The map's terrain setting: {"source": "terrain-dem", "exaggeration": x}.
nlohmann::json terrainSetting(double exaggeration);

}  // namespace crestova
