#pragma once
// The planned departure as stored: local date and time written YYYY-MM-DDTHH:MM.

#include <string_view>

namespace crestova::app {

// True for a valid local date and time: YYYY-MM-DDTHH:MM, optionally followed by :SS and .fff.
bool readsAsLocalDateTime(std::string_view text);

}  // namespace crestova::app
