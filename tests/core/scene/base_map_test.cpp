// Base styles, the terrain objects and the map's creation options.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/base_styles.h"
#include "scene/control_labels.h"
#include "scene/map_options.h"
#include "scene/terrain_layers.h"

namespace crestova {
namespace {

// The base here ends in a slash while the next test's does not, and both expect a single slash
// before the path, so underBase has to accept either form. The expected addresses also fix the
// "openfreemap" segment that keeps this service apart from others under the same base.
TEST(BaseStyles, AddressesHillshadeAndPickerOrder) {
  const auto hosts = ServiceHosts::underBase("http://127.0.0.1:9/");
  struct Case {
    const char* id;
    const char* url;
    // Only positron goes without hillshade. Unknown ids expect true because they are treated as
    // liberty, so the address and this flag must fall back together.
    bool hillshade;
  };
  const Case cases[] = {
      {"liberty", "http://127.0.0.1:9/openfreemap/styles/liberty", true},
      {"bright", "http://127.0.0.1:9/openfreemap/styles/bright", true},
      {"positron", "http://127.0.0.1:9/openfreemap/styles/positron", false},
      {"dark", "http://127.0.0.1:9/openfreemap/styles/dark", true},
      // An unknown id (an old or damaged preference) falls back to the default style.
      {"satellite", "http://127.0.0.1:9/openfreemap/styles/liberty", true},
      {"", "http://127.0.0.1:9/openfreemap/styles/liberty", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(styleUrlFor(c.id, hosts), c.url);
    EXPECT_EQ(wantsHillshade(c.id), c.hillshade);
  }
  // The public host takes the style path directly: the "openfreemap" segment belongs to the shared
  // base and must not appear here.
  EXPECT_EQ(styleUrlFor("dark", ServiceHosts::publicDefaults()), "https://tiles.openfreemap.org/styles/dark");

  // Ids and labels are gathered in list order because the picker's order is part of what is
  // checked. Labels are data of their own: positron is shown as "Light", so a label can't be
  // derived from its id.
  std::vector<std::string> order, labels;
  for (const auto& s : baseStyles()) {
    order.push_back(s.id);
    labels.push_back(s.label);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"liberty", "bright", "positron", "dark"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"Liberty", "Bright", "Light", "Dark"}));
  // This must name the same style that the unknown ids in the table resolve to. EXPECT_STREQ
  // compares the text; EXPECT_EQ on a const char* would compare pointers.
  EXPECT_STREQ(kDefaultStyleId, "liberty");
}

TEST(TerrainLayers, DemSourceHillshadeAndTerrain) {
  const auto hosts = ServiceHosts::underBase("http://127.0.0.1:9");
  const auto source = terrainDemSource(hosts);
  EXPECT_EQ(source["type"], "raster-dem");
  // The {z}/{x}/{y} placeholders have to survive literally, since the map fills them in for each
  // tile.
  EXPECT_EQ(source["tiles"], nlohmann::json::array({"http://127.0.0.1:9/terrain/terrarium/{z}/{x}/{y}.png"}));
  EXPECT_EQ(source["encoding"], "terrarium");
  EXPECT_EQ(source["tileSize"], 256);
  EXPECT_EQ(source["maxzoom"], 14);
  // Only fragments of the credit are checked, so the wording around them may change. The link has
  // to come from the hosts object, not from a fixed address.
  const std::string attribution = source["attribution"];
  EXPECT_NE(attribution.find(">Terrain Tiles on AWS</a>"), std::string::npos);
  EXPECT_NE(attribution.find("href=\"" + hosts.terrainRegistry + "\""), std::string::npos);
  EXPECT_NE(attribution.find("target=\"_blank\""), std::string::npos);

  // Whole objects are compared: key order is irrelevant, but an extra or missing key fails. The
  // source name "terrain-dem" has to agree with the one in the terrain setting below, or the two
  // would refer to different sources.
  EXPECT_EQ(terrainHillshadeLayer(), nlohmann::json::parse(R"({
    "id": "terrain-hillshade", "type": "hillshade", "source": "terrain-dem",
    "paint": {"hillshade-exaggeration": 0.45, "hillshade-shadow-color": "#1f2937"}})"));
  EXPECT_EQ(terrainSetting(2.3), nlohmann::json::parse(R"({"source": "terrain-dem", "exaggeration": 2.3})"));
  // The public bucket has its own path before "terrarium", in place of the "terrain" segment used
  // under a shared base.
  EXPECT_EQ(terrainTileTemplate(ServiceHosts::publicDefaults()),
            "https://s3.amazonaws.com/elevation-tiles-prod/terrarium/{z}/{x}/{y}.png");
}

TEST(ControlLabels, EveryLanguageColumnAndEnglishFallback) {
  const auto fr = controlLabels("fr");
  // The count is asserted first, so a wrong table stops here. After that, at() throws on a missing
  // key, which fails the test instead of adding an empty entry.
  ASSERT_EQ(fr.size(), 5u);
  EXPECT_EQ(fr.at("NavigationControl.ZoomIn"), "Zoomer");
  EXPECT_EQ(fr.at("NavigationControl.ZoomOut"), "Dézoomer");
  EXPECT_EQ(fr.at("NavigationControl.ResetBearing"), "Glisser pour pivoter, cliquer pour aligner au nord");
  EXPECT_EQ(fr.at("GeolocateControl.FindMyLocation"), "Trouver ma position");
  EXPECT_EQ(fr.at("GeolocateControl.LocationNotAvailable"), "Position non disponible");

  struct Case {
    const char* language;
    const char* zoomIn;
    const char* notAvailable;
  };
  const Case cases[] = {
      {"es", "Acercar", "Ubicación no disponible"},
      {"pt", "Aumentar zoom", "Localização não disponível"},
      {"de", "Vergrößern", "Standort nicht verfügbar"},
      {"it", "Ingrandisci", "Posizione non disponibile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    const auto labels = controlLabels(c.language);
    // Each column must be complete: a language with only some of its five labels would show a mix
    // of languages on the controls.
    EXPECT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels.at("NavigationControl.ZoomIn"), c.zoomIn);
    EXPECT_EQ(labels.at("GeolocateControl.LocationNotAvailable"), c.notAvailable);
  }
  EXPECT_EQ(controlLabels("de").at("NavigationControl.ResetBearing"),
            "Ziehen zum Drehen, Klicken zum Norden ausrichten");
  // English and languages without a column keep the renderer's own labels.
  for (const char* language : {"en", "nl", "", "FR"}) {
    // "FR" gives nothing although "fr" has a column, so the lookup is case-sensitive and callers
    // must pass lower-case codes. An empty result is the signal for mapOptions to leave out the
    // locale.
    EXPECT_TRUE(controlLabels(language).empty()) << language;
  }
}

TEST(MapOptions, CreationOptionsAndLocale) {
  // The three values are the style address, the language and the antialias flag.
  MapCreation creation{"http://x/openfreemap/styles/dark", "it", true};
  auto options = mapOptions(creation);
  EXPECT_EQ(options["style"], "http://x/openfreemap/styles/dark");
  // Longitude comes first, then latitude, as in GeoJSON.
  EXPECT_EQ(options["center"], nlohmann::json::array({2.349, 48.864}));
  EXPECT_EQ(options["zoom"], 4);
  EXPECT_EQ(options["pitch"], 0);
  EXPECT_EQ(options["bearing"], 0);
  EXPECT_EQ(options["maxPitch"], 85);
  // Here antialias is true because the creation asks for it; the second half of this test turns it
  // off and expects the option to follow.
  EXPECT_EQ(options["canvasContextAttributes"],
            nlohmann::json::parse(R"({"antialias": true, "preserveDrawingBuffer": false})"));
  EXPECT_EQ(options["attributionControl"], nlohmann::json::parse(R"({"compact": true})"));
  EXPECT_EQ(options["refreshExpiredTiles"], false);
  EXPECT_EQ(options["fadeDuration"], 0);
  EXPECT_EQ(options["doubleClickZoom"], false);
  EXPECT_EQ(options["touchPitch"], false);
  // The locale entry carries the table from controlLabels, so the Italian column shows up under
  // the same keys.
  EXPECT_EQ(options["locale"]["NavigationControl.ZoomOut"], "Riduci");

  creation.language = "en";
  creation.antialias = false;
  options = mapOptions(creation);
  // Checked with contains because operator[] on a non-const json object would insert a null entry
  // for the missing key.
  EXPECT_FALSE(options.contains("locale"));
  EXPECT_EQ(options["canvasContextAttributes"]["antialias"], false);
}

TEST(MapOptions, ControlsInOrderWithTheirSettings) {
  // Array equality depends on order, unlike the keys inside each object, so swapping two controls
  // fails even when their settings are right.
  EXPECT_EQ(mapControls(), nlohmann::json::parse(R"([
    {"type": "navigation", "position": "top-right",
     "options": {"showCompass": true, "visualizePitch": true, "showZoom": true}},
    {"type": "geolocate", "position": "top-right",
     "options": {"positionOptions": {"enableHighAccuracy": true}, "trackUserLocation": true,
                 "fitBoundsOptions": {"maxZoom": 14, "pitch": 45, "bearing": 0}}},
    {"type": "scale", "position": "top-left", "options": {"unit": "metric"}}])"));
}

// The names that decide are llvmpipe, softpipe and SwiftShader, found anywhere in the string.
// "Mesa" alone proves nothing: it stands in the softpipe string but also in the one for Intel
// hardware, which must be false.
TEST(MapOptions, SoftwareRendererDetection) {
  EXPECT_TRUE(isSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
  EXPECT_TRUE(isSoftwareRenderer("ANGLE (Mesa, softpipe, OpenGL 4.5)"));
  EXPECT_TRUE(isSoftwareRenderer("Google SwiftShader"));
  EXPECT_TRUE(
      isSoftwareRenderer("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)"));
  EXPECT_FALSE(isSoftwareRenderer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_FALSE(isSoftwareRenderer("AMD Radeon Pro 5500M OpenGL Engine"));
  EXPECT_FALSE(isSoftwareRenderer(""));  // unknown: keep the default (on)
}

// Playing caps the ratio at 1.25 and never raises it: 2.0 becomes 1.25, while 1.1 and 1.0 stay.
// When not playing, the device's ratio is used as it is. Zero, negative and NaN ratios give 1.0 in
// the cases here.
TEST(MapOptions, PlaybackPixelRatio) {
  struct Case {
    bool playing;
    double device;
    double expected;
  };
  const Case cases[] = {
      {true, 2.0, 1.25}, {false, 2.0, 2.0}, {true, 1.0, 1.0}, {false, 1.0, 1.0},
      {true, 1.1, 1.1},  {false, 0.0, 1.0}, {true, NAN, 1.0}, {false, -3.0, 1.0},
  };
  for (const auto& c : cases) {
    // NaN equals nothing, not even itself, so a NaN that slipped through the function would fail
    // this comparison.
    EXPECT_DOUBLE_EQ(playbackPixelRatio(c.playing, c.device), c.expected) << c.playing << " " << c.device;
  }
}

}  // namespace
}  // namespace crestova
