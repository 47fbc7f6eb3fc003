/*
 * Builds photo ids and turns photo records into a map feature collection, in the order given. Both
 * functions depend on their arguments alone and touch no store.
 */
#include "media/photo_store.h"

#include "scene/marker_layers.h"
#include "track/iso_time.h"

namespace crestova {

using nlohmann::json;

std::string newPhotoId(std::string_view filename, std::uint64_t sizeBytes, int random) {
  return std::string(filename) + "-" + std::to_string(sizeBytes) + "-" + std::to_string(random);
}

json photoFeatures(const std::vector<PhotoRecord>& photos) {
  json features = json::array();
  for (const auto& photo : photos) {
    // Both arms of each choice are made json so that they share one type; a missing time or
    // caption stays present as null.
    json properties{{"id", photo.id},
                    {"filename", photo.filename},
                    {"takenAt", photo.takenAtMs ? json(formatIsoTimeUtc(*photo.takenAtMs)) : json(nullptr)},
                    {"caption", photo.caption ? json(*photo.caption) : json(nullptr)}};
    features.push_back(
        json{{"type", "Feature"},
             {"id", photo.id},
             {"properties", std::move(properties)},
             {"geometry", {{"type", "Point"}, {"coordinates", json::array({photo.lng, photo.lat})}}}});
  }
  return scene::featureCollection(std::move(features));
}

}  // namespace crestova
