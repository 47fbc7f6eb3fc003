#pragma once
// The four base styles (MapLibre style version 8) over the fixture world's GeoJSON layers:
// same data, clearly different looks. The styles draw no labels themselves, but name a glyphs
// address: the renderer refuses any text layer added later to a style without one.

#include <string>
#include <vector>

namespace crestova::fixture {

const std::vector<std::string>& styleIds();  // liberty, bright, positron, dark

// The style document for a style id: sources at base + "/data/landcover.geojson" and so on, glyphs at
// base + "/fonts/{fontstack}/{range}.pbf". Empty for an unknown id.
std::string styleDocument(const std::string& id, const std::string& base);

}  // namespace crestova::fixture
