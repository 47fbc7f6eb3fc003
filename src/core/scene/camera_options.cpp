/*
 * Turns camera moves into JSON for the map renderer, leaving out the optional fields that are not
 * set instead of writing them as null or 0.
 */
#include "scene/camera_options.h"

namespace crestova {

namespace {

nlohmann::json paddingJson(const Padding& p) {
  return {{"top", p.top}, {"right", p.right}, {"bottom", p.bottom}, {"left", p.left}};
}

}  // namespace

nlohmann::json cameraJson(const CameraOptions& camera, std::optional<double> durationMs) {
  nlohmann::json out = nlohmann::json::object();
  // Longitude comes first; one coordinate without the other is dropped.
  if (camera.lon && camera.lat) out["center"] = {*camera.lon, *camera.lat};
  if (camera.zoom) out["zoom"] = *camera.zoom;
  // The tests are for presence, so a bearing of 0 is still written.
  if (camera.bearing) out["bearing"] = *camera.bearing;
  if (camera.pitch) out["pitch"] = *camera.pitch;
  if (camera.elevation) out["elevation"] = *camera.elevation;
  if (camera.padding) out["padding"] = paddingJson(*camera.padding);
  if (durationMs) out["duration"] = *durationMs;
  return out;
}

nlohmann::json fitBoundsJson(const Bounds& bounds, const FitOptions& options) {
  nlohmann::json opts = nlohmann::json::object();
  if (options.padding) opts["padding"] = paddingJson(*options.padding);
  if (options.maxZoom) opts["maxZoom"] = *options.maxZoom;
  if (options.bearing) opts["bearing"] = *options.bearing;
  if (options.pitch) opts["pitch"] = *options.pitch;
  if (options.durationMs) opts["duration"] = *options.durationMs;
  if (options.linear) opts["linear"] = true;
  // South-west corner, then north-east; options is an empty object when nothing is set.
  return {{"bounds", {{bounds.west, bounds.south}, {bounds.east, bounds.north}}}, {"options", opts}};
}

}  // namespace crestova
