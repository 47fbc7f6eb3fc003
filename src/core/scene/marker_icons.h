#pragma once
// The marker icon set: round badge pictograms as SVG text, registered with the map under fixed ids
// and shown as small pictures in the popup cards and the display switches.

#include <string>
#include <string_view>
#include <vector>

namespace crestova::scene {

struct MarkerIcon {
  std::string id;   // "poi-hut", "waypoint-flag", "km-pin", ...
  std::string svg;  // the whole SVG document
  int size = 44;    // natural width and height in pixels
};

// Every icon of the set, in a fixed order.
const std::vector<MarkerIcon>& markerIcons();

// The SVG text of an icon, or empty for an id outside the set.
std::string markerIconSvg(std::string_view id);

}  // namespace crestova::scene
