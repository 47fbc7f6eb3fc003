#pragma once
// The elements of an Overpass JSON answer, read as a stream: answers with full way geometries run to
// tens of megabytes, and a whole JSON tree of them costs several times the reading itself.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/poi_kinds.h"

namespace crestova {

struct OverpassElement {
  std::optional<std::string> type;  // "node", "way", ...; none when not a text
  std::optional<std::string> id;    // an integral number as text; none otherwise
  std::optional<double> lat;        // only finite numbers
  std::optional<double> lon;
  OsmTags tags;  // text values; numbers and booleans in their JSON form; others dropped
  // `geometry` of `out geom`: the valid points (lon, lat) of an array; none when it is no array.
  std::optional<std::vector<std::pair<double, double>>> geometry;
};

// Gives each object of the answer's top-level "elements" array to `element`, in order. Fields are read
// as a JSON tree would hold them (a repeated name: the last value). `restart` is called when a second
// "elements" member replaces the first; whatever was given before it no longer counts. Returns false
// when the text is not JSON, whatever was given meanwhile.
bool readOverpassElements(std::string_view text, const std::function<void(OverpassElement&&)>& element,
                          const std::function<void()>& restart);

// A point of a GeoJSON or Overpass answer on the globe: finite, |lon| <= 180, |lat| <= 90.
bool onGlobe(double lon, double lat);

}  // namespace crestova
