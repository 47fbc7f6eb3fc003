/*
 * Keeps one track as two separate store entries. The pair stays whole through the order of the
 * writes: the text goes first, and a refused name takes the text away again.
 */
#include "prefs/last_track.h"

namespace crestova {

bool storeLastTrack(KeyValueStore& store, std::string_view text, std::string_view name) {
  if (!store.set(kLastTrackTextKey, text)) return false;
  if (store.set(kLastTrackNameKey, name)) return true;
  deleteLastTrack(store);
  return false;
}

std::optional<LastTrack> readLastTrack(KeyValueStore& store) {
  auto text = store.get(kLastTrackTextKey);
  if (!text) return std::nullopt;
  auto name = store.get(kLastTrackNameKey);
  if (!name) return std::nullopt;
  return LastTrack{std::move(*text), std::move(*name)};
}

void deleteLastTrack(KeyValueStore& store) {
  store.remove(kLastTrackTextKey);
  store.remove(kLastTrackNameKey);
}

}  // namespace crestova
