#pragma once
// A text read the three ways the track reader has: the public entry point, pugixml, and the streaming
// pass where it accepts the text. Shared by the reader's tests and its fuzz target, which judge the
// outcomes each in their own way.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "track/track_reader.h"
#include "track/track_reading.h"

namespace crestova::testing {

using Outcome = std::variant<TrackReadResult, std::string>;  // the result, or the failure's message

template <typename Read>
Outcome outcomeOf(Read&& read) {
  try {
    return read();
  } catch (const TrackReadError& error) {
    return std::string(error.what());
  }
}

struct ThreeWayReading {
  Outcome automatic;
  Outcome dom;
  std::optional<Outcome> streamed;  // none where the streaming pass declines the text
};

inline ThreeWayReading readThreeWays(std::string_view text, std::string_view name) {
  ThreeWayReading reading{outcomeOf([&] { return readTrackText(text, name); }),
                          outcomeOf([&] { return detail::readTrackTextWithDom(text, name); }), std::nullopt};
  try {
    if (auto result = detail::readTrackTextStreaming(text, name)) reading.streamed = std::move(*result);
  } catch (const TrackReadError& error) {
    reading.streamed = std::string(error.what());
  }
  return reading;
}

}  // namespace crestova::testing
