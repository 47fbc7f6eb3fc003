#pragma once
// The track on the map as data: three GeoJSON sources and five layers, bottom to top.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "track/track.h"

namespace crestova::scene {

inline constexpr const char* kTrackSource = "track-src";
inline constexpr const char* kTrackProgressSource = "track-progress-src";
inline constexpr const char* kTrackHeadSource = "track-head-src";
inline constexpr const char* kTrackLineLayer = "track-line";

struct SourceDefinition {
  std::string id;
  nlohmann::json definition;  // MapLibre source object
};

// Zoom ramp of a line width: w at zoom 10, thinner when zoomed out, wider when zoomed in.
nlohmann::json lineWidthRamp(double w);

// The track as a GeoJSON line feature ([lon, lat(, ele)] coordinates, name in properties).
nlohmann::json trackFeature(const Track& track);
// A line through coords; fewer than two points give a zero-length line at the first one.
nlohmann::json progressLineFeature(const std::vector<Position>& coords);
nlohmann::json headFeature(const Position& position);

// Sources in creation order; the travelled line and the head start at the first point.
std::vector<SourceDefinition> trackSources(const Track& track);
// Layers in drawing order, bottom to top.
std::vector<nlohmann::json> trackLayers();

// Removal order: the layers top-down, then the sources.
const std::vector<std::string>& trackLayerIdsForRemoval();
const std::vector<std::string>& trackSourceIdsForRemoval();

}  // namespace crestova::scene
