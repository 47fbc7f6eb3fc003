/*
 * Builds Overpass QL texts from fixed pieces and a box, and percent-encodes a finished query into
 * a form body.
 */
#include "services/overpass_query.h"

#include <algorithm>

#include "geo/lookup_box.h"
#include "services/poi_kinds.h"

namespace crestova {

std::string overpassBox(const Bounds& box) {
  return "(" + shortestNumber(box.south) + "," + shortestNumber(box.west) + "," + shortestNumber(box.north) +
         "," + shortestNumber(box.east) + ")";
}

std::string poiQuery(const Bounds& paddedBox, const std::vector<std::string>& kinds) {
  const std::string box = overpassBox(paddedBox);
  std::string q = "[out:json][timeout:25];\n(\n";
  for (const PoiKind& kind : kPoiKinds) {
    // Walking the table rather than the request means an unknown id adds nothing and a repeated
    // one adds its filters once.
    if (std::find(kinds.begin(), kinds.end(), kind.id) == kinds.end()) continue;
    for (const std::string& filter : poiFilters(kind.id)) {
      q += "  ";
      q += filter;
      q += box;
      q += ";\n";
    }
  }
  q += ");\nout tags center;";
  return q;
}

std::string surfaceQuery(const Bounds& paddedBox) {
  return "[out:json][timeout:30];\nway[\"highway\"][\"surface\"]" + overpassBox(paddedBox) +
         ";\nout geom tags;";
}

std::string encodeUriComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kKept = "-_.!~*'()";
  std::string out;
  // Room for the worst case, where every byte becomes three.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    // Unsigned, since a negative char would shift to a negative index below. "é" in UTF-8 is C3
    // A9: C3 gives 12 and 3, so "%C3", and the whole becomes "%C3%A9".
    const auto c = static_cast<unsigned char>(ch);
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum || kKept.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string overpassFormBody(std::string_view query) { return "data=" + encodeUriComponent(query); }

}  // namespace crestova
