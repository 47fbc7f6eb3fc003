#pragma once
// The commands of the player's per-frame path as they cross the bridge: the page already holds the
// whole track, so a frame names the travelled vertex count, the head and the camera, nothing more.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

#include "scene/camera_options.h"

namespace crestova {

// The sources the travelled line is cut from and drawn into; sent once.
nlohmann::json trailSourcesArgs(const std::string& lineSource, const std::string& trailSource,
                                const std::string& headSource);
// The travelled line: the first vertexCount points of the line source, then the head; moves the head.
nlohmann::json trailArgs(std::size_t vertexCount, double lon, double lat);
// Moves the head only.
nlohmann::json headArgs(double lon, double lat);
// An immediate camera placement that the page does not report back as a "moveend".
nlohmann::json quietJumpArgs(const CameraOptions& camera);

// The text of a command's arguments as the bridge carries it.
std::string bridgeText(const nlohmann::json& args);

}  // namespace crestova
