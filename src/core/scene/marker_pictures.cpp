#include "scene/marker_pictures.h"

#include "scene/track_layers.h"

namespace crestova::scene {

MarkerPicture headMarkerPicture() {
  // Halo: radius 14, cyan at 0.25 to 40 % then fading out. Dot: radius 6 white inside a 3 px ring.
  const std::string cyan = "#22d3ee";  // the travelled line's colour, as the element's ring
  const std::string svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='28' height='28' viewBox='0 0 28 28'>"
      "<defs><radialGradient id='h'>"
      "<stop offset='0.4' stop-color='rgb(34,211,238)' stop-opacity='0.25'/>"
      "<stop offset='1' stop-color='rgb(34,211,238)' stop-opacity='0'/>"
      "</radialGradient></defs>"
      "<circle cx='14' cy='14' r='14' fill='url(#h)'/>"
      "<circle cx='14' cy='14' r='7.5' fill='#ffffff' stroke='" +
      cyan + "' stroke-width='3'/></svg>";
  return {kTrackHeadMarker, svg, 28, 28};
}

std::vector<MarkerPicture> videoMarkerPictures() { return {headMarkerPicture()}; }

}  // namespace crestova::scene
