#include "map/frame_commands.h"

namespace crestova {

nlohmann::json trailSourcesArgs(const std::string& lineSource, const std::string& trailSource,
                                const std::string& headSource) {
  return {{"line", lineSource}, {"trail", trailSource}, {"head", headSource}};
}

nlohmann::json trailArgs(std::size_t vertexCount, double lon, double lat) {
  return {{"n", vertexCount}, {"h", {lon, lat}}};
}

nlohmann::json headArgs(double lon, double lat) { return {{"h", {lon, lat}}}; }

nlohmann::json quietJumpArgs(const CameraOptions& camera) { return cameraJson(camera); }

std::string bridgeText(const nlohmann::json& args) {
  // Texts from outside may carry broken UTF-8; replace rather than throw.
  return args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace crestova
