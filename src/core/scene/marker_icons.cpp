/*
 * Composes the marker pictures as SVG text from a coloured disc and a white pictogram, plus a
 * separate pin for kilometre marks. The set is built once, on the first call of markerIcons, and
 * lookups by id search that same set.
 */
#include "scene/marker_icons.h"

#include "services/poi_kinds.h"

namespace crestova::scene {

namespace {

// Pictograms are drawn on the badge's 44 by 44 grid and take fill and stroke from its group unless
// they set their own, as the camera's lens does.
const char* const kFlag = R"(<path d="M14 11 V33 M14 12 L29 16 L14 21 Z"/>)";
const char* const kCamera =
    R"(<path d="M12 17 H17 L19 14 H25 L27 17 H32 V31 H12 Z"/>)"
    R"(<circle cx="22" cy="24" r="4.5" fill="#0b1220" stroke="white" stroke-width="0.6"/>)"
    R"(<circle cx="22" cy="24" r="2.3" fill="white"/>)";

// Both arguments are pasted in unescaped, so they must already be valid SVG. The disc reaches 19 +
// 1.25 = 20.25 from the centre, inside the 22 available, so its outline is not cut.
std::string badge(std::string_view colour, std::string_view pictogram) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="44" viewBox="0 0 44 44">)"
         R"(<circle cx="22" cy="22" r="19" fill=")" +
         std::string(colour) +
         R"(" stroke="#0b1220" stroke-width="2.5"/>)"
         R"(<g fill="white" stroke="#0b1220" stroke-width="0.6" stroke-linejoin="round">)" +
         std::string(pictogram) + "</g></svg>";
}

std::string kilometrePin() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="38" height="38" viewBox="0 0 38 38">)"
         R"(<circle cx="19" cy="19" r="17" fill="#0b1220" stroke="#22d3ee" stroke-width="2.5"/>)"
         R"(<circle cx="19" cy="19" r="13" fill="#ffffff"/></svg>)";
}

}  // namespace

// The size given with each icon must equal the width and height written in its SVG.
const std::vector<MarkerIcon>& markerIcons() {
  static const std::vector<MarkerIcon> icons = [] {
    std::vector<MarkerIcon> set;
    for (const PoiKind& kind : kPoiKinds)
      set.push_back({std::string(kind.icon), badge(kind.colour, kind.glyph), 44});
    set.push_back({"waypoint-flag", badge("#f59e0b", kFlag), 44});
    set.push_back({"photo-pin", badge("#8b5cf6", kCamera), 44});
    set.push_back({"user-flag", badge("#10b981", kFlag), 44});
    set.push_back({"km-pin", kilometrePin(), 38});
    return set;
  }();
  return icons;
}

std::string markerIconSvg(std::string_view id) {
  for (const auto& icon : markerIcons()) {
    if (icon.id == id) return icon.svg;
  }
  return {};
}

}  // namespace crestova::scene
