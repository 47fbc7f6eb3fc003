/*
 * Builds the JSON for elevation-based terrain: one raster-dem source, plus a hillshade layer and a
 * terrain setting that both refer to it by kTerrainSourceId. The source therefore has to be on the
 * map under that id before either of them is applied.
 */
#include "scene/terrain_layers.h"

#include "codec/xml_escape.h"

namespace crestova {

// The braces stay in the text as placeholders, to be filled in for each tile.
std::string terrainTileTemplate(const ServiceHosts& hosts) {
  return hosts.terrain + "/terrarium/{z}/{x}/{y}.png";
}

nlohmann::json terrainDemSource(const ServiceHosts& hosts) {
  return {
      {"type", "raster-dem"},
      {"tiles", nlohmann::json::array({terrainTileTemplate(hosts)})},
      {"encoding", "terrarium"},
      {"tileSize", 256},
      {"maxzoom", 14},
      // The address is our own configuration, but the markup stays well-formed whatever it holds.
      {"attribution", "<a href=\"" + codec::escapeXml(hosts.terrainRegistry) +
                          "\" target=\"_blank\" rel=\"noopener\">Terrain Tiles on AWS</a>"},
  };
}

nlohmann::json terrainHillshadeLayer() {
  return {
      {"id", kTerrainHillshadeLayerId},
      {"type", "hillshade"},
      {"source", kTerrainSourceId},
      {"paint", {{"hillshade-exaggeration", 0.45}, {"hillshade-shadow-color", "#1f2937"}}},
  };
}

nlohmann::json terrainSetting(double exaggeration) {
  return {{"source", kTerrainSourceId}, {"exaggeration", exaggeration}};
}

}  // namespace crestova
