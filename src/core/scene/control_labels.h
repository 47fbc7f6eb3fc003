#pragma once
// Tooltips of the map's own controls in the interface languages.

#include <map>
#include <string>
#include <string_view>

namespace crestova {

// The renderer's label catalogue entries for a language code; empty for "en" and for any
// language without its own column, so the renderer's English labels stay in force.
std::map<std::string, std::string> controlLabels(std::string_view language);

}  // namespace crestova
