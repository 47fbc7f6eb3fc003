#pragma once
// The five kinds of points of interest: their OpenStreetMap filters, labels, icons and placement
// priorities, and the classification of a node's tags.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crestova {

// In the fixed order used wherever kinds are listed.
inline constexpr std::array<std::string_view, 5> kPoiKinds = {"hut", "shelter", "spring", "water", "peak"};

bool isPoiKind(std::string_view kind);
// Overpass filter lines of the kind, without the box; empty for an unknown kind.
std::vector<std::string_view> poiFilters(std::string_view kind);
// "poi.kind_hut", ...
std::string poiLabelKey(std::string_view kind);
// The translated label of the kind.
std::string poiKindLabel(std::string_view kind);

using OsmTags = std::map<std::string, std::string>;

// First match wins: a hut also tagged shelter is a hut.
std::optional<std::string_view> classifyPoi(const OsmTags& tags);

// Lower is placed first; summits by height, so higher ones win label collisions.
double poiPriority(std::string_view kind, std::optional<double> ele);

}  // namespace crestova
