#pragma once
// The track on the map as data: one GeoJSON source with line metrics, three line layers bottom to
// top, and the head as a marker the page moves in the same frame as the camera.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "track/track.h"

namespace crestova::scene {

inline constexpr const char* kTrackSource = "track-src";
inline constexpr const char* kTrackLineLayer = "track-line";
inline constexpr const char* kTrackProgressLayer = "track-progress";
inline constexpr const char* kTrackHeadMarker = "track-head";

struct SourceDefinition {
  std::string id;
  nlohmann::json definition;  // MapLibre source object
};

// Zoom ramp of a line width: w at zoom 10, thinner when zoomed out, wider when zoomed in.
nlohmann::json lineWidthRamp(double w);

// The track as a GeoJSON line feature ([lon, lat(, ele)] coordinates, name in properties).
nlohmann::json trackFeature(const Track& track);

// The travelled line's paint over the whole line: cyan up to `fraction` of the line's length, clear
// beyond. A paint change, so a frame neither re-sends nor re-tiles line data.
nlohmann::json travelledGradient(double fraction);

// Sources in creation order.
std::vector<SourceDefinition> trackSources(const Track& track);
// Layers in drawing order, bottom to top; the travelled part starts empty.
std::vector<nlohmann::json> trackLayers();

// The head marker's element, as the page builds it: a glowing halo around a ringed dot.
struct MarkerElement {
  std::string style;                     // CSS of the outer element
  std::vector<std::string> childStyles;  // CSS of its children, bottom to top
};
MarkerElement headMarkerElement();
nlohmann::json markerElementJson(const MarkerElement& element);

// Removal order: the layers top-down, then the sources.
const std::vector<std::string>& trackLayerIdsForRemoval();
const std::vector<std::string>& trackSourceIdsForRemoval();

}  // namespace crestova::scene
