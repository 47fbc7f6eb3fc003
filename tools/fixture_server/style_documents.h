#pragma once
// The four base styles (MapLibre style version 8) over the fixture world's GeoJSON layers:
// same data, clearly different looks. No labels, so no glyphs or sprites are needed.

#include <string>
#include <vector>

namespace crestova::fixture {

const std::vector<std::string>& styleIds();  // liberty, bright, positron, dark

// The style document for a style id, its sources at dataBase + "/landcover.geojson" and so on.
// Empty for an unknown id.
std::string styleDocument(const std::string& id, const std::string& dataBase);

}  // namespace crestova::fixture
