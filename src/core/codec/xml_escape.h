#pragma once
// Text made safe for XML (and HTML) character data and quoted attribute values.

#include <string>
#include <string_view>

namespace crestova::codec {

// & < > ' " as entities; nothing else changes.
std::string escapeXml(std::string_view text);

}  // namespace crestova::codec
