/*
 * Builds MapLibre style documents from a table of colours. styleDocument looks up the palette for
 * an id and writes the same sources and layers for each, so the styles differ only in name,
 * colours and cover opacity. Layers are appended in drawing order, the first at the bottom, so
 * moving a block changes what covers what. The ordered JSON type keeps keys in the order they are
 * written.
 */
#include "fixture_server/style_documents.h"

#include <map>
#include <nlohmann/json.hpp>

namespace crestova::fixture {
namespace {

// Filled by position in the table below, so a field added or moved here must be added or moved in
// every row; two swapped colours would still compile.
struct Palette {
  const char* name;
  const char* background;
  const char* forest;
  const char* meadow;
  const char* rock;
  const char* glacier;
  const char* water;
  const char* shore;
  const char* road;
  const char* roadCasing;
  const char* path;
  double coverOpacity;
};

// The table is built on the first call and then shared. Its keys are the style ids.
const std::map<std::string, Palette>& palettes() {
  static const std::map<std::string, Palette> p = {
      {"liberty",
       {"Liberty", "#f8f4f0", "#add19e", "#d8e8c8", "#e4dccf", "#f4f8fb", "#a0c8f0", "#7fa9d6", "#fcd6a4",
        "#c8a57a", "#a0703c", 0.9}},
      {"bright",
       {"Bright", "#f3ecd9", "#6fbf4a", "#c3eb8f", "#d7c7b0", "#ffffff", "#4aa3ef", "#2b7fd0", "#ff9a2e",
        "#b85f00", "#c0392b", 1.0}},
      {"positron",
       {"Light", "#f2f3f0", "#e3e8de", "#ecefe8", "#e9e9e7", "#fafafa", "#d4dadc", "#c2cacd", "#ffffff",
        "#d9d9d9", "#bdbdbd", 1.0}},
      {"dark",
       {"Dark", "#1c1f24", "#24352b", "#2c3a2f", "#34363a", "#4a5058", "#14263a", "#27425e", "#4b5058",
        "#2a2d33", "#8a9099", 1.0}},
  };
  return p;
}

// Gives the filter ["==", ["get", "class"], value]. Arrays are spelled out because the JSON
// library turns a braced list made up only of string-first pairs into an object.
nlohmann::ordered_json classIs(const char* value) {
  return nlohmann::ordered_json::array({"==", nlohmann::ordered_json::array({"get", "class"}), value});
}

// Line width growing with the zoom, from `low` at zoom 8 to `high` at zoom 16.
nlohmann::ordered_json widthByZoom(double low, double high) {
  // With base 1.5 most of the growth comes at the high zooms: from 0.9 to 7.0, zoom 12 gives about
  // 1.9, where a linear ramp would give 3.95. Below zoom 8 and above 16 the width stays at its end
  // value.
  return nlohmann::ordered_json::array({"interpolate", nlohmann::ordered_json::array({"exponential", 1.5}),
                                        nlohmann::ordered_json::array({"zoom"}), 8, low, 16, high});
}

}  // namespace

// Each id needs a row in palettes(), or styleDocument returns an empty string for it.
const std::vector<std::string>& styleIds() {
  static const std::vector<std::string> ids = {"liberty", "bright", "positron", "dark"};
  return ids;
}

std::string styleDocument(const std::string& id, const std::string& base) {
  const auto found = palettes().find(id);
  if (found == palettes().end()) return {};
  const Palette& c = found->second;
  using json = nlohmann::ordered_json;
  // `file` must be a name served under base + "/data/".
  auto source = [&](const char* file) {
    return json{
        {"type", "geojson"}, {"data", base + "/data/" + file}, {"attribution", "Crestova fixture world"}};
  };
  // `kind` serves both as the end of the layer id and as the class to filter on: "forest" gives
  // the layer "landcover-forest", showing features whose class is "forest".
  auto coverLayer = [&](const char* kind, const char* colour) {
    return json{{"id", std::string("landcover-") + kind},
                {"type", "fill"},
                {"source", "landcover"},
                {"filter", classIs(kind)},
                {"paint", {{"fill-color", colour}, {"fill-opacity", c.coverOpacity}}}};
  };
  json layers = json::array();
  layers.push_back(
      {{"id", "background"}, {"type", "background"}, {"paint", {{"background-color", c.background}}}});
  layers.push_back(coverLayer("forest", c.forest));
  layers.push_back(coverLayer("meadow", c.meadow));
  layers.push_back(coverLayer("rock", c.rock));
  layers.push_back(coverLayer("glacier", c.glacier));
  layers.push_back(
      {{"id", "water"}, {"type", "fill"}, {"source", "water"}, {"paint", {{"fill-color", c.water}}}});
  // The water polygons again, drawn as lines this time, which outlines them on top of their fill.
  layers.push_back({{"id", "water-shore"},
                    {"type", "line"},
                    {"source", "water"},
                    {"paint", {{"line-color", c.shore}, {"line-width", 1}}}});
  // Placed before the primary roads, so a road covers a path where they cross. Dash lengths are
  // multiples of the line width: at zoom 16, with width 2, a dash is 4 pixels and a gap 3.
  layers.push_back(
      {{"id", "road-path"},
       {"type", "line"},
       {"source", "roads"},
       {"filter", classIs("path")},
       {"layout", {{"line-join", "round"}}},
       {"paint",
        {{"line-color", c.path}, {"line-width", widthByZoom(0.6, 2.0)}, {"line-dasharray", {2, 1.5}}}}});
  // A wider line under the road, whose edges stay visible as a border: at zoom 16 it is 10 wide
  // against 7, leaving 1.5 on each side.
  layers.push_back({{"id", "road-primary-casing"},
                    {"type", "line"},
                    {"source", "roads"},
                    {"filter", classIs("primary")},
                    {"layout", {{"line-join", "round"}, {"line-cap", "round"}}},
                    {"paint", {{"line-color", c.roadCasing}, {"line-width", widthByZoom(1.6, 10.0)}}}});
  // Must follow its casing, which would otherwise hide it.
  layers.push_back({{"id", "road-primary"},
                    {"type", "line"},
                    {"source", "roads"},
                    {"filter", classIs("primary")},
                    {"layout", {{"line-join", "round"}, {"line-cap", "round"}}},
                    {"paint", {{"line-color", c.road}, {"line-width", widthByZoom(0.9, 7.0)}}}});

  // {fontstack} and {range} stay in the text as they are; the renderer fills them in when it
  // requests glyphs.
  json style = {{"version", 8},
                {"name", c.name},
                {"glyphs", base + "/fonts/{fontstack}/{range}.pbf"},
                {"sources",
                 {{"landcover", source("landcover.geojson")},
                  {"water", source("water.geojson")},
                  {"roads", source("roads.geojson")}}},
                {"layers", std::move(layers)}};
  return style.dump();
}

}  // namespace crestova::fixture
