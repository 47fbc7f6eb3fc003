/*
 * Composes the marker pictures as SVG text. A badge wraps a pictogram fragment in a coloured disc,
 * the kilometre pin is drawn on its own, and both end up in one list that is built once and that
 * the lookup by id scans.
 */
#include "scene/marker_icons.h"

namespace crestova::scene {

namespace {

// The pictograms are fragments in the 44 by 44 box of badge. They inherit its white fill and dark
// outline, except where a shape sets its own.
const char* const kHut = R"(<path d="M22 11 L13 21 H15 V32 H21 V25 H23 V32 H29 V21 H31 Z"/>)";
const char* const kShelter =
    R"(<path d="M22 12 L13 32 H31 Z"/><path d="M13 32 H31" stroke="white" stroke-width="2" fill="none"/>)";
const char* const kSpring = R"(<path d="M22 11 C18 18 15 23 15 27 a7 7 0 0 0 14 0 c0-4-3-9-7-16 Z"/>)";
const char* const kWater =
    R"(<path d="M15 15 H29 V18 H24 V24 H26 V27 H18 V24 H20 V18 H15 Z"/><circle cx="22" cy="32" r="2"/>)";
const char* const kPeak = R"(<path d="M11 32 L18 18 L22 24 L26 14 L33 32 Z"/>)";
const char* const kFlag = R"(<path d="M14 11 V33 M14 12 L29 16 L14 21 Z"/>)";
const char* const kCamera =
    R"(<path d="M12 17 H17 L19 14 H25 L27 17 H32 V31 H12 Z"/>)"
    R"(<circle cx="22" cy="24" r="4.5" fill="#0b1220" stroke="white" stroke-width="0.6"/>)"
    R"(<circle cx="22" cy="24" r="2.3" fill="white"/>)";

// Both arguments go into the markup as they are, so they must be valid SVG already. Radius 19 plus
// half the 2.5 stroke reaches 20.25, inside the 22 available, so the ring is not cut off.
std::string badge(const std::string& colour, const char* pictogram) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="44" height="44" viewBox="0 0 44 44">)"
         R"(<circle cx="22" cy="22" r="19" fill=")" +
         colour +
         R"(" stroke="#0b1220" stroke-width="2.5"/>)"
         R"(<g fill="white" stroke="#0b1220" stroke-width="0.6" stroke-linejoin="round">)" +
         pictogram + "</g></svg>";
}

std::string kilometrePin() {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="38" height="38" viewBox="0 0 38 38">)"
         R"(<circle cx="19" cy="19" r="17" fill="#0b1220" stroke="#22d3ee" stroke-width="2.5"/>)"
         R"(<circle cx="19" cy="19" r="13" fill="#ffffff"/></svg>)";
}

}  // namespace

const std::vector<MarkerIcon>& markerIcons() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The last value must match the width and height written in the SVG.
  static const std::vector<MarkerIcon> icons{
      {"poi-hut", badge("#dc2626", kHut), 44},
      {"poi-shelter", badge("#f97316", kShelter), 44},
      {"poi-spring", badge("#0891b2", kSpring), 44},
      {"poi-water", badge("#2563eb", kWater), 44},
      {"poi-peak", badge("#475569", kPeak), 44},
      {"waypoint-flag", badge("#f59e0b", kFlag), 44},
      {"photo-pin", badge("#8b5cf6", kCamera), 44},
      {"user-flag", badge("#10b981", kFlag), 44},
      {"km-pin", kilometrePin(), 38},
  };
  return icons;
}

std::string markerIconSvg(std::string_view id) {
  for (const auto& icon : markerIcons()) {
    if (icon.id == id) return icon.svg;
  }
  return {};
}

}  // namespace crestova::scene
