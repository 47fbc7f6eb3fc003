#pragma once
// The commands of the player's per-frame path as they cross the bridge: the page already holds the
// whole track, so a frame names the travelled fraction, the head and the camera, nothing more.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "scene/camera_options.h"

namespace crestova {

// A paint property of a layer.
nlohmann::json paintArgs(const std::string& layer, const std::string& name, const nlohmann::json& value);
// The travelled line: a paint change of the line the page holds, up to `fraction` of its length.
nlohmann::json travelledLineArgs(double fraction);
// A marker made of the element description, placed at a position; replaces one with the same id.
nlohmann::json markerArgs(const std::string& id, const nlohmann::json& element, double lon, double lat);
// Moves a marker; the page places it at once, in the same frame as a camera jump.
nlohmann::json moveMarkerArgs(const std::string& id, double lon, double lat);
// An immediate camera placement that the page does not report back as a "moveend".
nlohmann::json quietJumpArgs(const CameraOptions& camera);

// The player's jumps, one a frame: the padding is left out while it is the one the map already
// has from the previous quiet jump (the map keeps its padding between camera calls).
class QuietJumps {
 public:
  nlohmann::json args(const CameraOptions& camera);
  // After any other camera call, which may have set another padding.
  void forget() { padding_.reset(); }

 private:
  std::optional<Padding> padding_;
};

// The text of a command's arguments as the bridge carries it.
std::string bridgeText(const nlohmann::json& args);

}  // namespace crestova
