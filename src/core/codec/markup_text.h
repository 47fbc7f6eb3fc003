#pragma once
// Text that arrives as markup (waypoint and flag descriptions) made plain, and plain text made safe
// for rich text.

#include <string>
#include <string_view>

namespace crestova::codec {

// Line breaks and block tags become newlines, every other tag is dropped, entities are decoded,
// runs of three or more newlines shrink to two, and the ends are trimmed.
std::string markupToText(std::string_view markup);

// & < > " ' as entities (the single quote as &#39;).
std::string escapeMarkup(std::string_view text);

}  // namespace crestova::codec
