#include "scene/terrain_layers.h"

namespace crestova {

std::string terrainTileTemplate(const ServiceHosts& hosts) {
  return hosts.terrain + "/terrarium/{z}/{x}/{y}.png";
}

namespace {

// The registry address comes from our own configuration, but keep the markup well-formed anyway.
std::string escapeAttribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

nlohmann::json terrainDemSource(const ServiceHosts& hosts) {
  return {
      {"type", "raster-dem"},
      {"tiles", nlohmann::json::array({terrainTileTemplate(hosts)})},
      {"encoding", "terrarium"},
      {"tileSize", 256},
      {"maxzoom", 14},
      {"attribution", "<a href=\"" + escapeAttribute(hosts.terrainRegistry) +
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
