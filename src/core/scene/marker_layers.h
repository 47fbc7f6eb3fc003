#pragma once
// Markers along the track as map data: the track's waypoints, a pin every 5 km, a disc where each
// day of a multi-day trip begins; and the icon layers of the user's flags and photos.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "geo/position.h"
#include "scene/outside_data_layers.h"
#include "track/stages.h"
#include "track/track.h"

namespace crestova::scene {

inline constexpr const char* kWaypointSource = "wpt-src";
inline constexpr const char* kWaypointLayer = "wpt-layer";
inline constexpr const char* kKmSource = "km-src";
inline constexpr const char* kKmLayer = "km-circle";
inline constexpr const char* kStageSource = "stage-src";
inline constexpr const char* kStageCircleLayer = "stage-circle";
inline constexpr const char* kStageLabelLayer = "stage-label";
inline constexpr const char* kFlagSource = "user-flag-src";
inline constexpr const char* kFlagLayer = "user-flag-layer";
inline constexpr const char* kPhotoSource = "photo-src";
inline constexpr const char* kPhotoLayer = "photo-layer";

inline constexpr double kKmMarkerIntervalMeters = 5000;

// One GeoJSON source and its layers, bottom to top.
struct MarkerOverlay {
  std::string sourceId;
  std::vector<nlohmann::json> layers;
  // Layer ids top-down, for removal before the source.
  std::vector<std::string> layerIdsForRemoval() const;
};

MarkerOverlay waypointOverlay();
MarkerOverlay kmOverlay();
MarkerOverlay stageOverlay();
MarkerOverlay flagOverlay();
MarkerOverlay photoOverlay();

nlohmann::json featureCollection(nlohmann::json features);

// The waypoints as read with the track: properties name, description, sym, ele where present.
nlohmann::json waypointFeatures(const std::vector<Waypoint>& waypoints);
// Pins for 50,000 km at the usual interval; a file whose points leap across the globe would
// otherwise ask for millions.
inline constexpr std::size_t kMostKmMarkers = 10000;
// A point at every `interval` metres strictly before the end, with the property km, at most
// kMostKmMarkers of them. distances: the cumulative distances of the coordinates
// (cumulativeDistances), worked out once per track.
nlohmann::json kmMarkerFeatures(const std::vector<Position>& coordinates,
                                const std::vector<double>& distances,
                                double interval = kKmMarkerIntervalMeters);
// The start of day 2 onwards, with the properties day and label ("D2" in English).
nlohmann::json stageFeatures(const std::vector<Stage>& stages);

// The layers a click opens a card on, and the feature properties each card needs.
struct ClickableLayer {
  std::string id;
  std::vector<std::string> properties;
};
const std::vector<ClickableLayer>& clickableLayers();

}  // namespace crestova::scene
