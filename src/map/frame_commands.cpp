#include "map/frame_commands.h"

#include <cmath>

#include "scene/track_layers.h"

namespace crestova {

namespace {

// Per-frame numbers carry what the screen can show, not 17 digits: 1e-7 degrees is about a
// centimetre; a ten-thousandth of a zoom level or a thousandth of a degree is far below a pixel.
double rounded(double value, double perUnit) { return std::round(value * perUnit) / perUnit; }

nlohmann::json position(double lon, double lat) { return {rounded(lon, 1e7), rounded(lat, 1e7)}; }

}  // namespace

nlohmann::json paintArgs(const std::string& layer, const std::string& name, const nlohmann::json& value) {
  return {{"layer", layer}, {"name", name}, {"value", value}};
}

nlohmann::json travelledLineArgs(double fraction) {
  return paintArgs(scene::kTrackProgressLayer, "line-gradient", scene::travelledGradient(fraction));
}

nlohmann::json markerArgs(const std::string& id, const nlohmann::json& element, double lon, double lat) {
  return {{"id", id}, {"element", element}, {"h", {lon, lat}}};
}

nlohmann::json moveMarkerArgs(const std::string& id, double lon, double lat) {
  return {{"id", id}, {"h", position(lon, lat)}};
}

nlohmann::json quietJumpArgs(const CameraOptions& camera) {
  CameraOptions c = camera;
  if (c.lon) c.lon = rounded(*c.lon, 1e7);
  if (c.lat) c.lat = rounded(*c.lat, 1e7);
  if (c.zoom) c.zoom = rounded(*c.zoom, 1e4);
  if (c.bearing) c.bearing = rounded(*c.bearing, 1e3);
  if (c.pitch) c.pitch = rounded(*c.pitch, 1e3);
  if (c.elevation) c.elevation = rounded(*c.elevation, 1e2);
  return cameraJson(c);
}

nlohmann::json QuietJumps::args(const CameraOptions& camera) {
  CameraOptions c = camera;
  if (c.padding) {
    const Padding& p = *c.padding;
    const bool same = padding_ == p;
    padding_ = p;
    if (same) c.padding.reset();
  }
  return quietJumpArgs(c);
}

std::string bridgeText(const nlohmann::json& args) {
  // Texts from outside may carry broken UTF-8; replace rather than throw.
  return args.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace crestova
