#pragma once
// The page's markers as pictures, for video frames: the page's markers are elements over the map's
// drawing surface, so a captured frame draws them itself, with the same look.

#include <string>
#include <vector>

namespace crestova::scene {

struct MarkerPicture {
  std::string markerId;
  std::string svg;     // a complete SVG document
  double width = 0;    // CSS pixels, centred on the marker's position
  double height = 0;
};

// The head: the same halo and ringed dot as its element.
MarkerPicture headMarkerPicture();

// Every marker a video frame shows.
std::vector<MarkerPicture> videoMarkerPictures();

}  // namespace crestova::scene
