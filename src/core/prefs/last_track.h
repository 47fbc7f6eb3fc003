#pragma once
// The last loaded track, kept so that the next start can open it again.

#include <optional>
#include <string>
#include <string_view>

#include "storage/key_value_store.h"

namespace crestova {

inline constexpr std::string_view kLastTrackTextKey = "crestova:v1:last-gpx";
inline constexpr std::string_view kLastTrackNameKey = "crestova:v1:last-name";

struct LastTrack {
  std::string text;  // the GPX or KML text
  std::string name;  // the track name, also the key of its photos and flags

  friend bool operator==(const LastTrack&, const LastTrack&) = default;
};

// Writes the text, then the name. False when the store refused either. A refused text leaves the previous
// pair as it was; a refused name after a stored text removes both, so that no text is ever restored
// under another track's name.
bool storeLastTrack(KeyValueStore& store, std::string_view text, std::string_view name);
// Both values, or nothing when either is missing.
std::optional<LastTrack> readLastTrack(KeyValueStore& store);
void deleteLastTrack(KeyValueStore& store);

}  // namespace crestova
