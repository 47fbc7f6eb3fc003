/*
 * Builds the settings a map is created with as plain JSON, and answers two rendering questions
 * from values the caller passes in. Nothing here touches a map or keeps state, so each result
 * depends on the arguments and the control labels alone.
 */
#include "scene/map_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "scene/control_labels.h"

namespace crestova {

nlohmann::json mapOptions(const MapCreation& creation) {
  nlohmann::json options = {
      {"style", creation.styleUrl},
      {"center", {2.349, 48.864}},
      {"zoom", 4},
      {"pitch", 0},
      {"bearing", 0},
      {"maxPitch", 85},
      {"canvasContextAttributes", {{"antialias", creation.antialias}, {"preserveDrawingBuffer", false}}},
      {"attributionControl", {{"compact", true}}},
      {"refreshExpiredTiles", false},
      {"fadeDuration", 0},
      {"doubleClickZoom", false},
      {"touchPitch", false},
  };
  auto labels = controlLabels(creation.language);
  // With no labels for the language the key is left out, rather than sent empty.
  if (!labels.empty()) options["locale"] = labels;
  return options;
}

nlohmann::json mapControls() {
  return nlohmann::json::array({
      {{"type", "navigation"},
       {"position", "top-right"},
       {"options", {{"showCompass", true}, {"visualizePitch", true}, {"showZoom", true}}}},
      {{"type", "geolocate"},
       {"position", "top-right"},
       {"options",
        {{"positionOptions", {{"enableHighAccuracy", true}}},
         {"trackUserLocation", true},
         {"fitBoundsOptions", {{"maxZoom", 14}, {"pitch", 45}, {"bearing", 0}}}}}},
      {{"type", "scale"}, {"position", "top-left"}, {"options", {{"unit", "metric"}}}},
  });
}

bool isSoftwareRenderer(std::string_view glRenderer) {
  std::string lower(glRenderer);
  // The lambda takes unsigned char because std::tolower is undefined for negative char values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  constexpr std::array<const char*, 3> kSoftware = {"llvmpipe", "softpipe", "swiftshader"};
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](const char* name) { return lower.find(name) != std::string::npos; });
}

double playbackPixelRatio(bool playing, double devicePixelRatio) {
  // NaN, infinity, zero and negative ratios all become 1 before the cap is applied.
  double device = std::isfinite(devicePixelRatio) && devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  // While playing, a ratio of 2 drops to 1.25 and a ratio of 1 stays 1; the cap never raises it.
  return playing ? std::min(device, 1.25) : device;
}

}  // namespace crestova
