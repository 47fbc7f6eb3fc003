#pragma once
// The two ways of reading a track text, exposed so that tests can hold them side by side.

#include <optional>
#include <string_view>

#include "track/track_reader.h"

namespace crestova::detail {

// pugixml document, then the format's rules.
TrackReadResult readTrackTextWithDom(std::string_view text, std::string_view name);

// The streaming pass; nullopt when it declines the text (then only the DOM reading decides).
std::optional<TrackReadResult> readTrackTextStreaming(std::string_view text, std::string_view name);

}  // namespace crestova::detail
