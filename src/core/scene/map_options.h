#pragma once
// How the one map is created: its options, its controls and its render pixel ratio.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace crestova {

struct MapCreation {
  std::string styleUrl;
  std::string language;   // interface language code, picks the control labels
  bool antialias = true;  // off only where the GL renderer is software (see isSoftwareRenderer)
};

// The renderer's map options (everything but the container).
nlohmann::json mapOptions(const MapCreation& creation);

// The controls in the order they are added: [{"type", "position", "options"}, ...];
// types are "navigation", "geolocate" and "scale".
nlohmann::json mapControls();

// True for the software rasterisers (llvmpipe, softpipe, SwiftShader), where multisampling made
// the first frame take minutes.
bool isSoftwareRenderer(std::string_view glRenderer);

// Render pixel ratio while the player animates (capped at 1.25) and otherwise (the device's,
// 1 when it reports none).
double playbackPixelRatio(bool playing, double devicePixelRatio);

}  // namespace crestova
