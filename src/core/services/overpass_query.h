#pragma once
// The Overpass QL texts the application sends, and the form body that carries them.

#include <string>
#include <string_view>
#include <vector>

#include "geo/bounds.h"

namespace crestova {

// "(south,west,north,east)" with every number in its shortest round-trip form.
std::string overpassBox(const Bounds& box);

// Node filters of the kinds, always in the fixed kind order whatever the order given.
std::string poiQuery(const Bounds& paddedBox, const std::vector<std::string>& kinds);

// Every way with a highway and a surface tag, with its full geometry.
std::string surfaceQuery(const Bounds& paddedBox);

// Every byte but ASCII letters, digits and - _ . ! ~ * ' ( ) as %XX.
std::string encodeUriComponent(std::string_view text);

// "data=" + the encoded query, for a POST of type application/x-www-form-urlencoded.
std::string overpassFormBody(std::string_view query);

}  // namespace crestova
